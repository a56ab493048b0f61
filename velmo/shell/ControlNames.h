#pragma once

#include <QLatin1String>
#include <QObject>
#include <QString>

// Every control carries the Windows program's name for it as its objectName, so a
// control stays findable by the name the older designs and notes use (docs/controls.md
// maps each name to its role): "Text1" for a single control, "Text1_3" for element 3 of
// the control array Text1.
namespace controlnames {

inline void name(QObject* control, const char* name) {
    control->setObjectName(QLatin1String(name));
}

inline void name(QObject* control, const char* array, int index) {
    control->setObjectName(QLatin1String(array) + u'_' + QString::number(index));
}

} // namespace controlnames
