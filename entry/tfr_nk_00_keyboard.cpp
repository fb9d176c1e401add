// The entry window by keyboard: which controls Enter and the arrow keys
// move between, and where the focus goes.
#include "tfr_nk_00.h"

#include "catalogue.h"
#include "combos.h"
#include "fieldnavigator.h"
#include "fieldpanels.h"
#include "runningnumberedit.h"

#include <QLineEdit>
#include <QSpinBox>

void Tfr_nk_00::setKeyboardOrder()
{
    setTabOrder(cb_drustva, se_godina);
    setTabOrder(se_godina, cb_nk);
    for (QWidget *control : std::initializer_list<QWidget *>{cb_drustva, se_godina, cb_nk, cb_valute, ed_valuta,
                                                              cb_ispis, cb_ispis_od, ce_ispis_od, ce_ispis_do})
        m_navigator->watch(control);
    // The window opens where the day's work starts: the company.
    cb_drustva->setFocus(Qt::OtherFocusReason);
}

void Tfr_nk_00::focusFirstField()
{
    const PanelDef &panel = panelFor(*bookKind(m_choice.kind));
    if (auto *first = findChild<QWidget *>(QLatin1String(panel.prefix) + QLatin1String(panel.tabOrder.front())))
        first->setFocus(Qt::OtherFocusReason);
}
