// The yardstick of a console program's start and exit: a Qt Core application that does nothing.
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
