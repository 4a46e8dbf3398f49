// Test entry: a Qt application object (a widget one for the window tests) (offscreen, so no display is needed) around GoogleTest.
#include <QCoreApplication>
#ifdef NOCTAVOX_WIDGET_TESTS
#include <QApplication>
#endif
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    // No test may read or write the user's own settings.
    qputenv("XDG_CONFIG_HOME", runtime.path().toLocal8Bit());
#ifdef NOCTAVOX_WIDGET_TESTS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
