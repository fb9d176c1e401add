/*
 * Implements the two line edits of the entry panels: an amount field that shows its value with its
 * currency code until focused and then the bare number, and a date field with a calendar popup
 * that is built only when first needed. Both fields read typed text only when the focus leaves.
 * The date field also reads it before the calendar opens. Text equal to what the field would show
 * itself changes nothing. On text they cannot read, both fields restore and show their last value,
 * then emit unreadable. Rate fields take a separate reading path that can also report outOfRange.
 */
#include "fieldwidgets.h"

#include "amounttext.h"
#include "fieldtexts.h"

#include "looks.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

AmountEdit::AmountEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    showAmount();
}

void AmountEdit::setAmount(const AmountValue &amount)
{
    m_amount = amount;
    showAmount();
}

void AmountEdit::focusInEvent(QFocusEvent *event)
{
    // While focused, the field shows only the number, without the code; selecting it all
    // afterwards lets a new value be typed straight over the old one.
    setText(formatAmountNumber(m_amount.value));
    QLineEdit::focusInEvent(event);
    selectAll();
}

void AmountEdit::focusOutEvent(QFocusEvent *event)
{
    takeTypedValue();
    QLineEdit::focusOutEvent(event);
}

void AmountEdit::takeTypedValue()
{
    const QString typed = text();
    // Text that still equals the displayed form is not read again, so a field left untouched keeps
    // its exact value.
    if (typed == amountText(m_amount))
        return;
    if (m_rate) {
        takeTypedRate(typed);
        return;
    }
    // The field's current code is passed to the reading; on failure the old amount stays and is
    // shown again before the signal goes out.
    const std::optional<AmountValue> read = readTypedAmount(typed, m_amount.code);
    if (read)
        m_amount = *read;
    showAmount();
    if (!read)
        Q_EMIT unreadable(typed);
}

void AmountEdit::takeTypedRate(const QString &typed)
{
    const TypedRate read = readTypedRate(typed);
    // A rate carries no currency code, so a read value replaces the amount with an empty code;
    // NotANumber and OutOfRange both keep the old value and differ only in the signal.
    if (read.reading == RateReading::Read)
        m_amount = {read.value, {}};
    showAmount();
    if (read.reading == RateReading::NotANumber)
        Q_EMIT unreadable(typed);
    else if (read.reading == RateReading::OutOfRange)
        Q_EMIT outOfRange(typed);
}

void AmountEdit::showAmount()
{
    setText(amountText(m_amount));
}

namespace {

// The calendar button: a small down arrow, as on a drop-down list.
QIcon calendarButtonIcon()
{
    QPixmap arrow(12, 12);
    arrow.fill(Qt::transparent);
    QPainter painter(&arrow);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    painter.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(10.5, 3.5), QPointF(6, 9)}));
    return QIcon(arrow);
}

} // namespace

DateField::DateField(QWidget *parent) : QLineEdit(parent)
{
    // The trailing action is the clickable calendar button; a new field starts on today's date,
    // not empty.
    QAction *button = addAction(calendarButtonIcon(), QLineEdit::TrailingPosition);
    button->setToolTip(QStringLiteral("Kalendar (F4)"));
    connect(button, &QAction::triggered, this, &DateField::openCalendar);
    setDate(QDate::currentDate());
}

void DateField::setDate(QDate date)
{
    m_date = date;
    setText(date.isValid() ? dateText(date) : QString());
}

// Made when first opened: a window holds dozens of date fields.
QCalendarWidget *DateField::calendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        // As a Popup, the calendar is a floating window; both clicked and activated pick a date
        // and close it.
        m_calendar->setWindowFlags(Qt::Popup);
        setCalendarLook(m_calendar);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateField::pickDate);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateField::pickDate);
    }
    return m_calendar;
}

void DateField::openCalendar()
{
    // Typed text is taken first, so the calendar opens on the date just typed rather than on the
    // stored one.
    takeTypedDate();
    calendar();
    // An empty field's calendar opens at today.
    m_calendar->setSelectedDate(isEmpty() ? QDate::currentDate() : m_date);
    m_calendar->adjustSize();
    QPoint below = mapToGlobal(QPoint(0, height()));
    if (const QScreen *shown = screen()) {
        const QRect room = shown->availableGeometry();
        // The calendar's right edge is kept inside the available screen area; std::max keeps the
        // upper bound from falling below the left edge when the calendar is wider than the area,
        // as std::clamp requires. E.g. area 0..1919, calendar 300 wide, field at x 1800: x becomes
        // 1619.
        below.setX(std::clamp(below.x(), room.left(), std::max(room.left(), room.right() - m_calendar->width())));
        // When there is no room below the field, the calendar opens above it, with its bottom at
        // the field's top.
        if (below.y() + m_calendar->height() > room.bottom())
            below.setY(mapToGlobal(QPoint(0, 0)).y() - m_calendar->height());
    }
    m_calendar->move(below);
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateField::pickDate(QDate date)
{
    m_calendar->hide();
    setDate(date);
    setFocus(Qt::OtherFocusReason);
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4) {
        openCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateField::focusOutEvent(QFocusEvent *event)
{
    // Focus moving into the calendar popup is not leaving the field; openCalendar has already
    // taken the typed text.
    if (event->reason() != Qt::PopupFocusReason)
        takeTypedDate();
    QLineEdit::focusOutEvent(event);
}

void DateField::takeTypedDate()
{
    const QString typed = text();
    // The field's own displayed form is empty text for an empty date, so an empty field with empty
    // text counts as unchanged.
    if (typed == (isEmpty() ? QString() : dateText(m_date)))
        return;
    const std::optional<QDate> read = readTypedDate(typed);
    // Unreadable text falls back to the kept date, which is shown again before the signal.
    setDate(read ? *read : m_date);
    if (!read)
        Q_EMIT unreadable(typed);
}
