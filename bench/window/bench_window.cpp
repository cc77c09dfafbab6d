// The window with the longest texts its fields take: setting such a text (and
// its copy to the sell side), one command click that fails on it and shows
// the error box until the box is answered, and a repaint of the whole window.
// Each must stay well within a tenth of a second. Besides, one keystroke's
// update of the tick panel, which must stay well under a millisecond. And a
// position of many purchases: one keystroke in the purchases dialog, which
// updates every figure of the dialog and of the main window within a frame
// (16 ms), and F8 showing the dialog within a tenth of a second. Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "lifetime/application.h"
#include "window/form1.h"
#include "window/holding_record.h"
#include "window/purchases_dialog.h"
#include "window/tick_panel.h"

namespace {

// Pasted texts of this many characters; the fields keep what they take.
constexpr int kPasted[] = {2047, 1 << 20};

// A window whose settings file lies in a scratch folder.
struct Window {
  QTemporaryDir folder;
  tallymint::FieldSaver saver{&TForm1::WriteSettings};
  TForm1 form{saver, QStringLiteral("Tallymint"),
              QFile::encodeName(folder.filePath(QStringLiteral("tallymint")))};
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

// A position of this many purchases, three to a trading day, prices stepping
// down from 24.00 as when averaging down, with the fees of a Thai online
// account and a sell price, so that every figure has a value to show: the
// dialog's, how many to buy included, the main window's buy side, tick
// panel and percentage. A mixed holding has, among its purchases, a sale of
// a few shares in every ten rows, a dividend in every 25, rights in every 50
// and free shares in every 100, so that it never sells more than it holds.
void OpenPosition(TForm1& form, int rows, bool mixed = false) {
  form.EditBuyCom->setText(QStringLiteral("0.15"));
  form.EditBuyTax->setText(QStringLiteral("7"));
  form.EditMinCom->setText(QStringLiteral("50"));
  form.EditMarketFee->setText(QStringLiteral("0.007"));
  form.EditSellPrice->setText(QStringLiteral("20.00"));
  QList<tallymint::HoldingRowTexts> list;
  for (int k = 0; k < rows; ++k) {
    const QString price =
        QStringLiteral("%1.%2").arg(24 - k / 100 % 20).arg(k % 10 * 10, 2, 10, QChar(u'0'));
    tallymint::HoldingRowTexts row{QString::number(100 + k % 7 * 100), price, k % 3 != 0};
    if (mixed && k > 0) {
      using tallymint::RowKind;
      if (k % 100 == 99) {
        row = {QStringLiteral("50"), {}, false, RowKind::Free};
      } else if (k % 50 == 49) {
        row = {QStringLiteral("100"), QStringLiteral("15.00"), false, RowKind::Rights};
      } else if (k % 25 == 24) {
        row = {{}, QStringLiteral("0.25"), false, RowKind::Dividend};
      } else if (k % 10 == 9) {
        row = {QStringLiteral("100"), price, false, RowKind::Sell};
      }
    }
    list.append(row);
  }
  form.Purchases().SetRows(list);
  form.Purchases().SetInput(tallymint::HoldingRecord::Input::NextPrice, QStringLiteral("14.00"));
  form.Purchases().SetInput(tallymint::HoldingRecord::Input::TargetAverage,
                            QStringLiteral("18.00"));
  QCoreApplication::processEvents();
}

// A figure of the purchases dialog, by the name a screen reader reads.
QString DialogFigure(const tallymint::PurchasesDialog& dialog, const QString& name) {
  for (const QLineEdit* figure : dialog.findChildren<QLineEdit*>()) {
    if (figure->accessibleName() == name) return figure->text();
  }
  return {};
}

// Whether the dialog's figures and the main window's buy side show values,
// not the dash of a figure that cannot be worked out.
bool EveryFigureShown(TForm1& form) {
  const QString dash = QStringLiteral("–");
  for (const char* name : {"รวมจำนวนหุ้น", "ต้นทุนรวม", "ต้นทุนเฉลี่ยต่อหุ้น", "ราคาขายคุ้มทุนที่ซื้อขายได้",
                           "ต้องซื้อเพิ่ม", "ต้นทุนเฉลี่ยหลังซื้อ"}) {
    const QString text = DialogFigure(form.PurchasesWindow(), QString::fromUtf8(name));
    if (text.isEmpty() || text == dash) return false;
  }
  return form.EditBuyUnit->text() != dash && form.EditBuyPrice->text() != dash;
}

// One keystroke in a purchase's quantity (column 0) or price (column 1) in
// the middle of the list, in the cell editor as the user types it: a digit,
// then its removal. Each reaches the list at once, and the dialog's figures,
// the main window's buy side (the purchases' quantity and average, copied to
// the sell quantity), its tick panel and percentage follow, then repaint.
// Goal: one frame, 16 ms, with 1,000 purchases, or 1,000 rows of a mixed
// holding; 2 purchases for comparison, and 300,000 rows, as a hostile file
// holds, for what a long list costs.
void BM_PurchasesDialogKeystroke(benchmark::State& state) {
  Window window;
  TForm1& form = window.form;
  OpenPosition(form, static_cast<int>(state.range(0)), state.range(2) != 0);
  tallymint::PurchasesDialog& dialog = form.PurchasesWindow();
  dialog.Present(form);
  QCoreApplication::processEvents();
  auto* table = dialog.findChild<QTableView*>();
  const int column =
      state.range(1) == 0 ? tallymint::HoldingRecord::kQuantity : tallymint::HoldingRecord::kPrice;
  // A purchase in the middle of the list: its rows of other kinds lie
  // elsewhere.
  const QModelIndex cell =
      form.Purchases().index(static_cast<int>(state.range(0)) / 2 / 10 * 10, column);
  table->setCurrentIndex(cell);
  table->scrollTo(cell);
  table->edit(cell);
  auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(cell));
  if (editor == nullptr) return state.SkipWithError("no cell editor opened");
  editor->end(false);
  QCoreApplication::processEvents();
  const QString before = form.EditBuyUnit->text();
  bool typed = false;
  for (auto _ : state) {
    if ((typed = !typed)) {
      QTest::keyClick(editor, Qt::Key_5);
    } else {
      QTest::keyClick(editor, Qt::Key_Backspace);
    }
    QCoreApplication::processEvents();
  }
  if (!EveryFigureShown(form)) state.SkipWithError("a figure shows no value");
  // A digit typed into a quantity changes the position's quantity.
  if (typed && state.range(1) == 0 && form.EditBuyUnit->text() == before)
    state.SkipWithError("the main window did not follow the keystroke");
}
BENCHMARK(BM_PurchasesDialogKeystroke)
    ->ArgNames({"rows", "column", "mixed"})
    ->ArgsProduct({{2, 1000}, {0, 1}, {0}})
    ->Args({1000, 0, 1})
    ->Args({1000, 1, 1})
    ->Args({300'000, 1, 1})
    ->Unit(benchmark::kMillisecond);

// One keystroke in the main window's sell price, a digit then its removal,
// with a holding of this many rows on the buy side: the tick panel and the
// percentage follow, on the holding's cost that the record keeps, so the
// length of the list costs nothing. 300,000 rows, as a hostile file holds.
void BM_MainWindowKeystrokeWithAHolding(benchmark::State& state) {
  Window window;
  TForm1& form = window.form;
  OpenPosition(form, static_cast<int>(state.range(0)), true);
  form.EditSellPrice->setFocus();
  form.EditSellPrice->end(false);
  QCoreApplication::processEvents();
  bool typed = false;
  for (auto _ : state) {
    QTest::keyClick(form.EditSellPrice, (typed = !typed) ? Qt::Key_5 : Qt::Key_Backspace);
    QCoreApplication::processEvents();
  }
  if (form.PanelTicks->RungPrice(0)->text().isEmpty())
    state.SkipWithError("the tick panel shows no price");
}
BENCHMARK(BM_MainWindowKeystrokeWithAHolding)
    ->ArgNames({"rows"})
    ->Arg(2)
    ->Arg(300'000)
    ->Unit(benchmark::kMillisecond);

// F8 in the main window, from the dialog hidden to the dialog shown with
// every figure worked out and painted; it is closed again between the
// measured presses. Goal: a tenth of a second with 1,000 purchases.
void BM_F8ShowsPurchasesDialog(benchmark::State& state) {
  Window window;
  TForm1& form = window.form;
  OpenPosition(form, static_cast<int>(state.range(0)));
  tallymint::PurchasesDialog& dialog = form.PurchasesWindow();
  for (auto _ : state) {
    QTest::keyClick(form.EditSellPrice, Qt::Key_F8);
    QCoreApplication::processEvents();
    state.PauseTiming();
    const bool shown = dialog.isVisible() && EveryFigureShown(form);
    dialog.close();
    form.activateWindow();
    QCoreApplication::processEvents();
    state.ResumeTiming();
    if (!shown) return state.SkipWithError("F8 did not show the dialog with its figures");
  }
}
BENCHMARK(BM_F8ShowsPurchasesDialog)
    ->ArgNames({"purchases"})
    ->Arg(2)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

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
