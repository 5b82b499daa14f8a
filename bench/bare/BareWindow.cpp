// The smallest Qt Widgets program that shows a full-screen window with one label: what the
// program's start-up is measured against. It fills the screen the way the program does, by
// explicit geometry as well, since without a window manager a full-screen request alone leaves
// the window at the label's own size.
#include <QApplication>
#include <QLabel>
#include <QScreen>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QLabel label("Orvalen");
    label.setAlignment(Qt::AlignCenter);
    if (QScreen* screen = QGuiApplication::primaryScreen()) label.setGeometry(screen->geometry());
    label.showFullScreen();
    return app.exec();
}
