#include "ui/Q_A.h"

TFormQ_A::TFormQ_A() {
    setObjectName(QStringLiteral("FormQ_A"));
    setWindowTitle(QStringLiteral("FormQ_A"));
    move(341, 199);
    resize(537, 430);
}
