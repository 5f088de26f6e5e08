// Which Qt platform the program asks for before it starts.

#include "Startup.h"

#include <QTest>

class tst_Startup : public QObject {
    Q_OBJECT

private slots:
    void preferX11_data();
    void preferX11();
};

void tst_Startup::preferX11_data()
{
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("platform");

    // Unset: X11 first, and Wayland where X11 cannot be reached.
    QTest::newRow("nobody chose") << QByteArray() << QByteArray("xcb;wayland");
    QTest::newRow("someone chose Wayland") << QByteArray("wayland") << QByteArray("wayland");
    QTest::newRow("someone chose offscreen") << QByteArray("offscreen") << QByteArray("offscreen");
}

void tst_Startup::preferX11()
{
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, platform);
    QCOMPARE(PlatformToChoose(chosen), platform);
}

QTEST_APPLESS_MAIN(tst_Startup)
#include "tst_startup.moc"
