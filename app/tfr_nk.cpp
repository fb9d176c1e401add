/*
 * Builds the fixed-size start window and the hover-highlighted link label it uses. The buttons and
 * the label only emit signals, and other code connects them. The window keeps a snapshot of the
 * folders, taken from the folder source at each activation and again at close, and hands it out
 * through FormClose. Closing first asks the close check, which can keep the window open.
 */
#include "tfr_nk.h"

#include "looks.h"
#include "versionlabel.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

HotLabel::HotLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    // Starts in the plain blue look.
    setHot(false);
}

void HotLabel::enterEvent(QEnterEvent *event)
{
    setHot(true);
    QLabel::enterEvent(event);
}

void HotLabel::leaveEvent(QEvent *event)
{
    setHot(false);
    QLabel::leaveEvent(event);
}

void HotLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Emits on the release of any mouse button, after QLabel has handled the event.
    Q_EMIT clicked();
}

void HotLabel::setHot(bool hot)
{
    // The whole style sheet is replaced each time, switching between red underlined and the
    // program blue.
    setStyleSheet(hot ? QStringLiteral("color: red; text-decoration: underline;")
                      : QStringLiteral("color: %1;").arg(toColor(kProgramBlue).name()));
}

Tfr_nk::Tfr_nk(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fr_nk"));
    setWindowTitle(QStringLiteral("Raravazo veveve"));
    setFont(arialFont(8));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *versionCaption = new QLabel(QStringLiteral("Verzija:"));
    versionCaption->setStyleSheet(QStringLiteral("color: blue;"));
    lb_verzija = new QLabel;
    lb_verzija->setObjectName(QStringLiteral("lb_verzija"));
    auto *versionPanel = new QHBoxLayout;
    versionPanel->addWidget(versionCaption);
    versionPanel->addWidget(lb_verzija);
    versionPanel->addStretch();
    lb_mapa = new QLabel;
    lb_mapa->setObjectName(QStringLiteral("lb_mapa"));
    versionPanel->addWidget(lb_mapa);

    lb_upute = new HotLabel(QStringLiteral("UPUTE"));
    lb_upute->setObjectName(QStringLiteral("lb_upute"));
    lb_upute->setFont(arialFont(20, true));
    lb_upute->setAlignment(Qt::AlignCenter);
    lb_upute->setFixedHeight(36);
    lb_upute->setToolTip(QStringLiteral("upute_nk.pdf"));
    connect(lb_upute, &HotLabel::clicked, this, &Tfr_nk::uputeClick);

    bt_nk1 = new QPushButton(QStringLiteral("NADZORNE KNJIGE"));
    bt_nk1->setObjectName(QStringLiteral("bt_nk1"));
    makeShapedButton(bt_nk1, 20);
    bt_nk1->setToolTip(QStringLiteral("oTVARANJE NADZORNIH KNJIGA"));
    bt_nk1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(bt_nk1, &QPushButton::clicked, this, &Tfr_nk::bt_nk1Click);

    // Makes a tool button whose click emits the given Tfr_nk signal; the caller places it in a
    // layout.
    const auto addTool = [this](const char *name, const QString &caption, const QString &hint,
                                void (Tfr_nk::*clicked)()) {
        auto *button = new QPushButton(caption);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(hint);
        connect(button, &QPushButton::clicked, this, clicked);
        return button;
    };
    bt_pretrazivanje = addTool("bt_pretrazivanje", QStringLiteral("Pretraživanje"),
                               QStringLiteral("Traži tekst ili iznos u svim knjigama (Ctrl+F)"), &Tfr_nk::pretrazivanjeClick);
    bt_otvoreni_dokumenti = addTool("bt_otvoreni_dokumenti", QStringLiteral("Otvoreni dokumenti"),
                                    QStringLiteral("Isprave čija plaćanja još ne pokrivaju njihov iznos"),
                                    &Tfr_nk::otvoreniDokumentiClick);
    bt_ispis_godine = addTool("bt_ispis_godine", QStringLiteral("Ispis godine"),
                              QStringLiteral("Sve knjige društva za jednu godinu u jednoj PDF datoteci"),
                              &Tfr_nk::ispisGodineClick);
    bt_mapa = addTool("bt_mapa", QStringLiteral("Mapa s podacima..."),
                      QStringLiteral("Gdje su društva, knjige i arhive: mapa na ovom računalu ili na poslužitelju ureda"),
                      &Tfr_nk::mapaClick);
    // The platform's Find keys, Ctrl+F, work anywhere in the window and emit the same signal as
    // the button.
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, &Tfr_nk::pretrazivanjeClick);
    auto *tools = new QHBoxLayout;
    tools->addWidget(bt_pretrazivanje);
    tools->addWidget(bt_otvoreni_dokumenti);
    tools->addWidget(bt_ispis_godine);
    tools->addStretch();
    tools->addWidget(bt_mapa);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 4);
    layout->setSpacing(2);
    layout->addLayout(versionPanel);
    layout->addWidget(lb_upute);
    // Stretch factor 1 gives the big button all the leftover height.
    layout->addWidget(bt_nk1, 1);
    layout->addLayout(tools);
    bt_nk1->setFocus();

    resize(533, 200);
    FormCreate();
}

void Tfr_nk::FormCreate()
{
    lb_verzija->setText(VerzijaPrograma());
    // Repeats the 533 by 200 size as a fixed size, so the window cannot be resized.
    setFixedSize(533, 200);
}

void Tfr_nk::showProgramFolder(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    // The path is cut in the middle to two thirds of the window width, measured in the label's
    // font: with the fixed 533-pixel width that is 355 pixels.
    lb_mapa->setText(QStringLiteral("Podaci: ")
                     + lb_mapa->fontMetrics().elidedText(shown, Qt::ElideMiddle, width() * 2 / 3));
    lb_mapa->setToolTip(shown);
}

void Tfr_nk::FormActivate()
{
    // Without a source the previous snapshot stays, a default AppFolders until the first one is
    // taken.
    if (m_folderSource)
        m_archiveFolders = *m_folderSource;
}

void Tfr_nk::changeEvent(QEvent *event)
{
    // The snapshot is refreshed only when the window becomes active, not when it loses activation.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
    QWidget::changeEvent(event);
}

// Enter opens the books, as a click on the big button does.
void Tfr_nk::keyPressEvent(QKeyEvent *event)
{
    // Keys that the focused child leaves unhandled arrive here, so Enter acts as a press of the
    // big button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        bt_nk1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tfr_nk::closeEvent(QCloseEvent *event)
{
    // With no check set, closing always goes ahead; a false check keeps the window open.
    if (m_closeCheck && !m_closeCheck()) {
        event->ignore();
        return;
    }
    // Refreshed again so that the folders sent are the current ones, even if the window was not
    // activated since they changed.
    FormActivate();
    // Receivers connected directly run before the close is accepted.
    Q_EMIT FormClose(m_archiveFolders);
    event->accept();
}
