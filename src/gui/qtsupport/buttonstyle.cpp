/*
 * Builds the rules as one string; switching a button's flat property later may need a repolish.
 */
#include "gui/qtsupport/buttonstyle.h"

QString KvButtonStyleSheet()
{
    return QStringLiteral(
        "KvPushButton[flat=\"false\"] { min-width: 80px; min-height: 22px; }\n"
        "KvDialogButtonBox QPushButton[flat=\"false\"] { padding: 4px; min-width: 64px; "
        "min-height: 16px; }\n");
}
