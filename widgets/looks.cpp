/*
 * The program's shared look: Rgb values turned into QColor, bold Arial fonts, and style sheets in
 * the program blue for buttons and calendars. makeShapedButton and setFocusMark use the same focus
 * mark colour, so a focused button shows the same border either way. Each styling call sets the
 * widget's whole style sheet, so a later call replaces the rules of an earlier one rather than
 * adding to them.
 */
#include "looks.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QLocale>

namespace {

// The focused button, plain to see on the blue buttons and on white.
const QColor kFocusMark(255, 200, 0);

} // namespace

QColor toColor(Rgb rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

QFont arialFont(int pointSize, bool bold)
{
    QFont font(QStringLiteral("Arial"), pointSize);
    font.setBold(bold);
    return font;
}

void makeShapedButton(QAbstractButton *button, int pointSize)
{
    button->setFont(arialFont(pointSize, true));
    button->setCursor(Qt::PointingHandCursor);
    // The placeholders are filled by arg() in order: the blue fill, a lighter blue for the raised
    // border, the focus mark, and the grey of a disabled button.
    button->setStyleSheet(QStringLiteral(
                              "QAbstractButton { background-color: %1; color: white; border-radius: 8px;"
                              " border: 2px outset %2; padding: 2px 6px; }"
                              "QAbstractButton:pressed, QAbstractButton:checked { border-style: inset; }"
                              "QAbstractButton:focus { border: 3px solid %3; }"
                              // A command that cannot be used here must look so (a book open read-only).
                              "QAbstractButton:disabled { background-color: %4; border-color: %4; color: #eef1f6; }")
                              .arg(toColor(kProgramBlue).name(), toColor(kProgramBlue).lighter(130).name(), kFocusMark.name(),
                                   QStringLiteral("#a7b3c7")));
}

void setFocusMark(QAbstractButton *button)
{
    button->setStyleSheet(QStringLiteral("QAbstractButton:focus { border: 3px solid %1; border-radius: 3px; }")
                              .arg(kFocusMark.name()));
}

void setCalendarLook(QCalendarWidget *calendar)
{
    // The Croatian locale gives the calendar its month and day names.
    calendar->setLocale(QLocale(QLocale::Croatian, QLocale::Croatia));
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The navigation bar is reached through its object name inside QCalendarWidget; hovering its
    // buttons shows a darker blue (darker(130)).
    calendar->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background-color: %1; }"
                                           "#qt_calendar_navigationbar QToolButton { color: white; background-color: transparent;"
                                           " border: none; font-weight: bold; font-size: 10pt; padding: 2px 6px; }"
                                           "#qt_calendar_navigationbar QToolButton:hover { background-color: %2; }"
                                           "#qt_calendar_navigationbar QSpinBox { color: black; background: white; }"
                                           // Not the look of the field the calendar belongs to.
                                           "QAbstractItemView { background-color: white; color: black;"
                                           " selection-background-color: %1; selection-color: white; }")
                                .arg(toColor(kProgramBlue).name(), toColor(kProgramBlue).darker(130).name()));
}
