#include "OverflowWarning.h"

#include "CardDesign.h"

#include <QWidget>

OverflowWarning::OverflowWarning(const CardDesign& design, QWidget& panel, QObject* parent)
    : QObject(parent)
    , m_design(design)
    , m_panel(panel) {}

void OverflowWarning::checkItem(int index) {
    m_panel.setVisible(m_design.itemOverflows(index));
}

void OverflowWarning::checkEveryItem() {
    if (m_design.anyItemOverflows())
        m_panel.show();
}
