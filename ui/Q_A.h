#pragma once
// The drill window: asks the chosen questions and repeats the mistakes.
#include <QWidget>

class TFormQ_A : public QWidget {
    Q_OBJECT
public:
    TFormQ_A();
};
