// The window with the longest texts its fields take: setting such a text (and
// its copy to the sell side), one command click that fails on it and shows
// the error box until the box is answered, and a repaint of the whole window.
// Each must stay well within a tenth of a second. Besides, one keystroke's
// update of the tick panel, which must stay well under a millisecond. Runs on the offscreen
// platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "lifetime/application.h"
#include "window/form1.h"
#include "window/tick_panel.h"

namespace {

// Pasted texts of this many characters; the fields keep what they take.
constexpr int kPasted[] = {2047, 1 << 20};

// A window whose settings file lies in a scratch folder.
struct Window {
  QTemporaryDir folder;
  TForm1 form{QFile::encodeName(folder.filePath(QStringLiteral("tallymint")))};
  Window() { form.Present(); }
};

void BM_SetLongText(benchmark::State& state) {
  Window window;
  const QString texts[] = {QString(static_cast<int>(state.range(0)), u'7'),
                           QString(static_cast<int>(state.range(0)), u'8')};
  int next = 0;
  for (auto _ : state) {
    window.form.EditBuyUnit->setText(texts[next ^= 1]);
    QCoreApplication::processEvents();
  }
  state.counters["kept"] = static_cast<double>(window.form.EditSellUnit->text().size());
}
BENCHMARK(BM_SetLongText)
    ->ArgsProduct({{std::begin(kPasted), std::end(kPasted)}})
    ->Unit(benchmark::kMillisecond);

// From the press to the answered box: the command reads the field, fails,
// and the box lays out the message that quotes it.
void BM_FailingClickWithBox(benchmark::State& state) {
  Window window;
  window.form.EditBuyPrice->setText(QString(static_cast<int>(state.range(0)), u'x'));
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  answer.start(0);
  for (auto _ : state) {
    QTest::mouseClick(window.form.ButtonFindZero, Qt::LeftButton);
  }
}
BENCHMARK(BM_FailingClickWithBox)
    ->ArgsProduct({{std::begin(kPasted), std::end(kPasted)}})
    ->Unit(benchmark::kMillisecond);

void BM_RepaintWithLongTexts(benchmark::State& state) {
  Window window;
  for (const tallymint::Field field : tallymint::kAllFields) {
    window.form.FieldEdit(field)->setText(QString(static_cast<int>(state.range(0)), u'9'));
  }
  // grab() paints every control into a picture, whatever the platform shows.
  for (auto _ : state) benchmark::DoNotOptimize(window.form.grab());
}
BENCHMARK(BM_RepaintWithLongTexts)
    ->ArgsProduct({{std::begin(kPasted), std::end(kPasted)}})
    ->Unit(benchmark::kMillisecond);

// One keystroke in an input of the user's guide's trade and the tick panel's
// update that follows it (with the layout and repaint it asks for): in the
// sell price (range 0), and in the buy quantity (range 1), which is copied
// to the sell side and so updates the panel twice. The same keystroke in the
// profit field (range 2), which the panel does not follow, is the baseline
// of typing alone. Goal: the panel's share well under 1 ms.
void BM_KeystrokeUpdatesTickPanel(benchmark::State& state) {
  Window window;
  TForm1& form = window.form;
  form.EditBuyUnit->setText(QStringLiteral("1000"));
  form.EditBuyPrice->setText(QStringLiteral("10.00"));
  form.EditSellPrice->setText(QStringLiteral("24.9"));
  QLineEdit* const edits[] = {form.EditSellPrice, form.EditBuyUnit, form.EditProfit};
  QLineEdit* edit = edits[state.range(0)];
  edit->setFocus();
  edit->end(false);
  QCoreApplication::processEvents();
  bool typed = false;
  for (auto _ : state) {
    // A digit, then its removal: each is one keystroke.
    if ((typed = !typed)) {
      QTest::keyClick(edit, Qt::Key_5);
    } else {
      QTest::keyClick(edit, Qt::Key_Backspace);
    }
    QCoreApplication::processEvents();
  }
}
BENCHMARK(BM_KeystrokeUpdatesTickPanel)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The panel's own work alone: the ladder with three profits, and the texts.
void BM_TickPanelRefresh(benchmark::State& state) {
  Window window;
  window.form.EditBuyUnit->setText(QStringLiteral("1000"));
  window.form.EditBuyPrice->setText(QStringLiteral("10.00"));
  window.form.EditSellPrice->setText(QStringLiteral("24.95"));
  for (auto _ : state) window.form.PanelTicks->Refresh();
}
BENCHMARK(BM_TickPanelRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The offscreen platform's notes on what it cannot do would drown the table.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg && type != QtWarningMsg)
      std::fputs(qPrintable(message + '\n'), stderr);
  });
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int qtArgc = 1;
  tallymint::Application application(qtArgc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
