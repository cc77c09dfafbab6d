// What the window tests share: a window whose settings file lies in a folder
// of its own, and the reading and dismissing of the real message boxes.
#pragma once

#include <gtest/gtest.h>

#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "print_qstring.h"
#include "shared/field_saver.h"
#include "window/form1.h"

class QLineEdit;
class QProcess;

// The text stored under the key, read from the file's lines as they stand
// rather than through the program's own reader: "(no file)" or "(no key)"
// when there is none. The path is the system's bytes, or a QString.
QString Stored(const QByteArray& settingsPath, const char* key);
QString Stored(const QString& settingsPath, const char* key);

// The texts of the fields, in the order in which they are saved.
QStringList FieldTexts(const TForm1& form);

// What a message box showed before the test dismissed it.
struct SeenBox {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttonCount = 0;
  bool hasOk = false;
  Qt::WindowModality modality = Qt::NonModal;
  bool renderedAsRichText = false;  // markup in the text would not show as typed
  // The line beneath the message, and whether it too shows as typed.
  QString line;
  bool lineRenderedAsRichText = false;
  // What a screen reader reads of the box: the texts of its children, in
  // their order, besides its buttons.
  QStringList readAloud;
  int width = 0;
};

// Runs the action and answers every message box that opens meanwhile with a
// click on its OK button, recording what each box showed. whileShown, when
// given, runs while each box is still open.
std::vector<SeenBox> AnswerBoxes(const std::function<void()>& action,
                                 const std::function<void()>& whileShown = {});

// Starts the program (a copy of the built one) and waits until it handles
// SIGTERM, which it does once its window is up.
bool StartProgram(QProcess& child, const QString& program);

// Whether the process has a handler for the signal, or ignores it, from its
// status in /proc.
bool Catches(qint64 pid, int signal);
bool Ignores(qint64 pid, int signal);

// Ends the program with SIGTERM, which closes its window by the ordinary
// path: its exit code, or -1 when it did not end by itself.
int Terminate(QProcess& child);

// Whether a font that has them draws every glyph of the text: Thai captions
// measured in a font without Thai would fit boxes of the wrong size.
bool EveryGlyphIsDrawn(const QString& text, const QFont& font);

// Typed key by key into the edit, as the user does, over its whole old
// text, which an empty text deletes.
void TypeOver(QLineEdit* edit, const QString& text);

// A press and release of the mouse button over the middle of the widget.
void Click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton);

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  QString ExecutablePath() const { return folder_.filePath(QStringLiteral("tallymint")); }
  QString SettingsPath() const { return folder_.filePath(QStringLiteral("tallymint.ini")); }
  // The settings file as it stands before the window is built.
  void WriteSettings(const QByteArray& text) const;
  // Builds the window, with a saver of its own, and shows it as the program
  // does.
  TForm1& Open();
  // Builds the window as the program does, hidden.
  void Build();
  // The ordinary trade: 1000 shares at 10.00 baht, commission 0.2 %, VAT 7 %,
  // no exchange fee.
  void EnterOrdinaryTrade();

  QTemporaryDir folder_;
  // As the program has it: the saver outlives the window.
  std::unique_ptr<tallymint::FieldSaver> saver_;
  std::unique_ptr<TForm1> form_;
};

// The child program of the regional settings test: a break-even in the
// user's locale, the field texts printed as "name<TAB>text" lines.
int RunBreakEvenChild();
