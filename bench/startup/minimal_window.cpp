// The floor for the start-up benchmark: the least a Qt window program does.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(553, 425);
  window.show();
  return app.exec();
}
