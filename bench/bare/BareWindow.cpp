// The smallest Qt Widgets program that shows a full-screen window with one label: what the
// program's start-up is measured against.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label("Orvalen");
    label.setAlignment(Qt::AlignCenter);
    label.showFullScreen();
    return app.exec();
}
