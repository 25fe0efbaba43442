#include "ui/FindData.h"

TFormFindData::TFormFindData() {
    setObjectName(QStringLiteral("FormFindData"));
    setWindowTitle(QStringLiteral("FormFindData"));
}
