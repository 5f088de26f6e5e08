// The floor for start-up and memory: a bare Qt window of Tintora's size with
// the same kinds of controls, built with the same flags.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(276, 183);
    const int columns[] = {8, 144};
    for (const int left : columns) {
        (new QLabel(QStringLiteral("Heading"), &window))->setGeometry(left, 8, 121, 25);
        for (int i = 0; i < 3; ++i) {
            (new QLabel(QStringLiteral("Red"), &window))->setGeometry(left + 40 * i, 32, 41, 13);
            auto *spin = new QSpinBox(&window);
            spin->setRange(0, 255);
            spin->setGeometry(left + 40 * i, 48, 41, 22);
        }
        (new QLineEdit(QStringLiteral("#000000"), &window))->setGeometry(left, 72, 89, 21);
        (new QToolButton(&window))->setGeometry(left + 96, 72, 23, 22);
    }
    window.move(window.screen()->geometry().center() - QPoint(138, 91));
    window.show();
    return application.exec();
}
