// Which Qt platform the program asks for before it starts.

#include "Forms.h"

#include <QTest>

// Hands ShouldPreferX11 its three inputs as plain byte arrays, one table row per case, and
// compares the answer with the row's last column. The environment itself is neither read nor set,
// and no application object is made, so the result does not depend on the desktop the test runs
// on.
class tst_Application : public QObject {
    Q_OBJECT

private slots:
    void preferX11_data();
    void preferX11();
};

void tst_Application::preferX11_data()
{
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<bool>("x11");

    // The one row that expects true: nothing chosen and both displays named. Each row below
    // changes just one of the three inputs.
    QTest::newRow("Wayland with X11 beside it")
        << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << true;
    QTest::newRow("someone chose Wayland")
        << QByteArray("wayland") << QByteArray("wayland-0") << QByteArray(":0") << false;
    QTest::newRow("someone chose offscreen")
        << QByteArray("offscreen") << QByteArray("wayland-0") << QByteArray(":0") << false;
    QTest::newRow("Wayland only") << QByteArray() << QByteArray("wayland-0") << QByteArray()
                                  << false;
    QTest::newRow("X11 only") << QByteArray() << QByteArray() << QByteArray(":0") << false;
}

void tst_Application::preferX11()
{
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(bool, x11);
    QCOMPARE(ShouldPreferX11(chosen, wayland, display), x11);
}

QTEST_APPLESS_MAIN(tst_Application)
#include "tst_application.moc"
