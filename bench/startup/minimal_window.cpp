// The floor for the start-up benchmark: a plain Qt window with the main
// window's 38 controls (three groups, 21 captions, 11 edits, three buttons)
// and its Thai captions, laid out by hand, and nothing else.
#include <QApplication>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

namespace {

// Five rows of caption, edit and unit in a group, as each side of the trade.
void AddSide(QWidget& window, const QString& title, int left) {
  auto* group = new QGroupBox(title, &window);
  group->setGeometry(left, 8, 265, 200);
  const char* captions[] = {"จำนวน", "ราคา", "ค่าคอมมิชชั่น", "ภาษีมูลค่าเพิ่ม", "รวม"};
  const char* units[] = {"หุ้น", "บาท", "%", "%", "บาท"};
  for (int row = 0; row < 5; ++row) {
    const int top = 24 + row * 34;
    (new QLabel(QString::fromUtf8(captions[row]), group))->move(8, top + 4);
    (new QLineEdit(QStringLiteral("0"), group))->setGeometry(96, top, 121, 21);
    (new QLabel(QString::fromUtf8(units[row]), group))->move(224, top + 4);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  QFont font(QStringLiteral("Microsoft Sans Serif"));
  font.setPointSize(8);
  window.setFont(font);
  window.resize(553, 425);
  AddSide(window, QStringLiteral("ซื้อ"), 8);
  AddSide(window, QStringLiteral("ขาย"), 280);
  auto* result = new QGroupBox(QStringLiteral("กำไร"), &window);
  result->setGeometry(8, 216, 537, 200);
  (new QPushButton(QStringLiteral("คำนวนจุดคุ้มทุน"), result))->setGeometry(8, 24, 160, 25);
  (new QPushButton(QStringLiteral("คำนวนกำไร"), result))->setGeometry(8, 56, 160, 25);
  (new QLabel(QStringLiteral("บาท"), result))->move(320, 92);
  (new QLineEdit(QStringLiteral("0"), result))->setGeometry(180, 88, 121, 21);
  (new QPushButton(QStringLiteral("คำนวนราคาขาย"), result))->setGeometry(8, 120, 160, 25);
  window.show();
  return app.exec();
}
