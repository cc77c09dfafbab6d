/*
 * Helpers that let the window tests drive a real TForm1 and watch it. AnswerBoxes runs an action
 * while a 5 ms timer fires inside each message box's own event loop; each tick records the box and
 * clicks its OK button. Stored reads the settings file line by line, and FieldTexts reads the
 * edits. StartProgram, Catches, Ignores and Terminate control a child program through SIGTERM and
 * the signal masks in /proc. WindowTest gives each test its own temporary folder for the
 * executable path and settings file. Build replaces the window, Open also shows it, and
 * RunBreakEvenChild is the child program's body, printing what it saw.
 */
#include "window_fixture.h"

#include <signal.h>
#include <sys/types.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <string>

#include "lifetime/application.h"

namespace {

// The texts that assistive technology is offered among the box's children,
// as a screen reader reads an alert: every text but the buttons'.
QStringList ReadAloud(QMessageBox& box) {
  QStringList texts;
  QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(&box);
  // The null test sits in the loop condition, so a box with no accessible interface gives an empty
  // list.
  for (int i = 0; alert != nullptr && i < alert->childCount(); ++i) {
    const QAccessibleInterface* child = alert->child(i);
    // Only StaticText children are kept, so buttons and other roles are skipped.
    if (child == nullptr || child->role() != QAccessible::StaticText) continue;
    const QString text = child->text(QAccessible::Name);
    if (!text.isEmpty()) texts << text;
  }
  return texts;
}

}  // namespace

std::vector<SeenBox> AnswerBoxes(const std::function<void()>& action,
                                 const std::function<void()>& whileShown) {
  std::vector<SeenBox> seen;
  // A box's exec() blocks the action, so the boxes are answered from a timer
  // that runs inside the box's own event loop.
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Ticks that come while no message box is the active modal widget do nothing, so the timer can
    // run through the whole action.
    if (box == nullptr || !box->isVisible()) return;
    // A label shows markup when its format is RichText, or when it is AutoText and
    // Qt::mightBeRichText guesses markup in its text; a missing label counts as plain.
    const auto richText = [](const QLabel* label) {
      return label != nullptr &&
             (label->textFormat() == Qt::RichText ||
              (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())));
    };
    seen.push_back({box->windowTitle(), box->text(), box->icon(),
                    static_cast<int>(box->buttons().size()),
                    box->button(QMessageBox::Ok) != nullptr, box->windowModality(),
                    richText(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))),
                    box->informativeText(),
                    richText(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))),
                    ReadAloud(*box), box->width()});
    // This runs before the click, so whileShown still sees the box open.
    if (whileShown) whileShown();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
  });
  // The timer runs only around action(), so only boxes opened during the action are answered.
  poll.start();
  action();
  poll.stop();
  return seen;
}

QString Stored(const QByteArray& settingsPath, const char* key) {
  std::ifstream file(settingsPath.toStdString(), std::ios::binary);
  if (!file) return QStringLiteral("(no file)");
  // Matching the whole "key=" at the start of the line means a key cannot match a longer key that
  // begins with it. The first such line wins, and a '\r' before the newline stays in the value.
  const std::string prefix = std::string(key) + '=';
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with(prefix)) return QString::fromStdString(line.substr(prefix.size()));
  }
  return QStringLiteral("(no key)");
}

QString Stored(const QString& settingsPath, const char* key) {
  // QFile::encodeName gives the path's bytes in the file system's encoding.
  return Stored(QFile::encodeName(settingsPath), key);
}

QStringList FieldTexts(const TForm1& form) {
  QStringList texts;
  for (const tallymint::Field field : tallymint::kAllFields) texts << form.FieldEdit(field)->text();
  return texts;
}

bool StartProgram(QProcess& child, const QString& program) {
  child.start(program, {});
  // A started process may not have its handler yet, so this polls /proc for up to 20 s until
  // SIGTERM is caught.
  return child.waitForStarted() &&
         QTest::qWaitFor([&] { return Catches(child.processId(), SIGTERM); }, 20000);
}

namespace {

// Whether the signal is in one of the process's signal masks in /proc, such
// as "SigCgt" (caught) or "SigIgn" (ignored).
bool InSignalMask(qint64 pid, QByteArrayView mask, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // The ':' check keeps out any other field whose name begins with the mask's name.
    if (line.startsWith(mask) && line.sliced(mask.size()).startsWith(':')) {
      // The mask is hexadecimal, and bit n-1 stands for signal n: SIGTERM, 15 on Linux, is bit 14,
      // or 0x4000.
      return (line.sliced(mask.size() + 1).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1u;
    }
  }
  // This is also the answer when the status file cannot be opened, as when the process is gone.
  return false;
}

}  // namespace

bool Catches(qint64 pid, int signal) { return InSignalMask(pid, "SigCgt", signal); }
bool Ignores(qint64 pid, int signal) { return InSignalMask(pid, "SigIgn", signal); }

int Terminate(QProcess& child) {
  ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
  // After 20 s the child is killed outright and the result is -1.
  if (!child.waitForFinished(20000)) {
    child.kill();
    child.waitForFinished();
    return -1;
  }
  // A crash exit also gives -1, so death by a signal never passes for an exit code.
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

bool EveryGlyphIsDrawn(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  // Glyph index 0 is the font's missing-glyph mark. A text with no runs at all, such as an empty
  // one, fails.
  return !runs.empty() && std::ranges::all_of(runs, [](const QGlyphRun& run) {
    return std::ranges::none_of(run.glyphIndexes(), [](quint32 glyph) { return glyph == 0; });
  });
}

void TypeOver(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  // Typing an empty text would leave the selection in place, so Delete removes it first.
  if (text.isEmpty()) QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

void Click(QWidget* widget, Qt::MouseButton button) {
  // Through the window, as the window system delivers it: to the control
  // under the pointer, and not at all while a modal box blocks the window.
  QWidget* window = widget->window();
  QTest::mouseClick(window->windowHandle(), button, {},
                    widget->mapTo(window, widget->rect().center()));
}

// ASSERT in SetUp ends the test before it runs when the folder could not be made.
void WindowTest::SetUp() { ASSERT_TRUE(folder_.isValid()); }

void WindowTest::TearDown() { form_.reset(); }

void WindowTest::WriteSettings(const QByteArray& text) const {
  QFile file(SettingsPath());
  // ASSERT here returns only from this function, so the caller goes on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
}

void WindowTest::Build() {
  // The old window goes first because it was built on a reference to the old saver, which the next
  // line replaces.
  form_.reset();
  saver_ = std::make_unique<tallymint::FieldSaver>(&TForm1::WriteSettings);
  form_ = std::make_unique<TForm1>(*saver_, tallymint::ApplicationTitle(),
                                   QFile::encodeName(ExecutablePath()));
}

TForm1& WindowTest::Open() {
  Build();
  form_->Present();
  // EXPECT rather than ASSERT, because ASSERT cannot return from a function that returns a
  // reference.
  EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  return *form_;
}

void WindowTest::EnterOrdinaryTrade() {
  form_->EditBuyUnit->setText(QStringLiteral("1000"));
  form_->EditBuyPrice->setText(QStringLiteral("10.00"));
  form_->EditBuyCom->setText(QStringLiteral("0.2"));
  form_->EditBuyTax->setText(QStringLiteral("7"));
  // The worked trade charges no exchange fee, which a fresh window does.
  form_->EditMarketFee->setText(QStringLiteral("0"));
}

int RunBreakEvenChild() {
  QTemporaryDir folder;
  tallymint::FieldSaver saver(&TForm1::WriteSettings);
  TForm1 form(saver, tallymint::ApplicationTitle(),
              QFile::encodeName(folder.filePath(QStringLiteral("tallymint"))));
  form.Present();
  form.EditBuyUnit->setText(QStringLiteral("1000"));
  // These figures are typed with a decimal comma.
  form.EditBuyPrice->setText(QStringLiteral("10,00"));
  form.EditBuyCom->setText(QStringLiteral("0,2"));
  form.EditMarketFee->setText(QStringLiteral("0"));
  QTextStream out(stdout);
  // Each box's text is printed as "Box<TAB>text" before the field lines.
  for (const SeenBox& box : AnswerBoxes([&] { Click(form.ButtonFindZero); })) {
    out << "Box\t" << box.text << '\n';
  }
  for (const tallymint::Field field : tallymint::kAllFields) {
    out << QString::fromUtf8(tallymint::FieldName(field)) << '\t' << form.FieldEdit(field)->text()
        << '\n';
  }
  return 0;
}
