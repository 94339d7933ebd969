#include <QApplication>
#include <QLabel>

// Placeholder entry until the application shell lands.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Tavrelo"));
    label.resize(320, 480);
    label.show();
    return app.exec();
}
