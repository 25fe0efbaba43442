#pragma once
// The hidden window that holds the lookup table: the companion file used by
// the look-up while drilling.
#include "base/Grid.h"

#include <QWidget>

class TFormFindData : public QWidget {
    Q_OBJECT
public:
    TFormFindData();
    base::Grid StringGrid1;
};
