// Test entry point: a Qt application object exists for the whole run, as in the program.
#ifdef QUIBO_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Read by the sanitizer runtime of the sanitizer build, before main; other builds never call them.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1";
}

// Leaks of third-party code the tests load, not of the program, each with why. psqlODBC's ANSI driver
// allocates 7 bytes in SQLDriverConnect when a data source's ConnSettings sets the client encoding
// ("LATIN1") and never frees them, though the connection is disconnected and its handles freed.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:psqlodbca.so\n";
}

int main(int argc, char** argv) {
    // CTest sets the platform for each case; listing the cases at build time finds no display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A runtime folder of the run's own (made private), which Qt's platforms expect.
    const QTemporaryDir runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
