#include "window/window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace tallymint {
namespace {

bool FillsTheScreen(const QWidget& window) {
  return window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

// Where the platform has no resize steps, any other size that reaches the
// window while it is neither maximised nor full screen came from dragging an
// edge: the window takes its client size back.
class SizeKeeper final : public QObject {
 public:
  SizeKeeper(QWidget& window, QSize clientSize) : QObject(&window), clientSize_(clientSize) {
    window.installEventFilter(this);
  }
  void SetClientSize(QSize clientSize) { clientSize_ = clientSize; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only a size that the platform delivered is answered, never a change of
    // state alone: on Wayland a restored window may change its size only
    // once the compositor has said so.
    if (event->type() == QEvent::Resize) {
      // After the current event, once the platform has applied all that came
      // with the new size.
      QMetaObject::invokeMethod(
          this,
          [this, window = QPointer(static_cast<QWidget*>(watched))] {
            if (window && !FillsTheScreen(*window) && window->size() != clientSize_) {
              window->resize(clientSize_);
            }
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QSize clientSize_;
};

// An X11 window manager keeps to the resize steps. It also reports a
// maximised size before it reports the maximised state, so answering sizes
// there would undo the maximising.
bool PlatformKeepsResizeSteps() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The window's own helper of the given type, if it has one yet.
template <typename Helper>
Helper* HelperOf(const QWidget& window) {
  for (QObject* child : window.children()) {
    if (auto* helper = dynamic_cast<Helper*>(child)) return helper;
  }
  return nullptr;
}

int Scaled(int length, double factor) { return static_cast<int>(std::lround(length * factor)); }

QRect Scaled(const QRect& rect, double factor) {
  return {Scaled(rect.left(), factor), Scaled(rect.top(), factor), Scaled(rect.width(), factor),
          Scaled(rect.height(), factor)};
}

// The layout as built, which every scaling starts from, so that scaling
// twice never compounds rounding.
class BuiltLayout final : public QObject {
 public:
  explicit BuiltLayout(QWidget& window) : QObject(&window), font_(window.font()), factor_(1.0) {
    // Only what no layout manager places: the manager places the rest by
    // the font.
    for (QWidget* control : window.findChildren<QWidget*>()) {
      if (!control->isWindow() && control->parentWidget()->layout() == nullptr) {
        places_.push_back({control, control->geometry(), IsAtNaturalSize(*control)});
      }
    }
  }

  void Scale(QWidget& window, double factor) {
    if (factor == factor_) return;
    factor_ = factor;
    QFont font = font_;
    font.setPointSizeF(font_.pointSizeF() * factor);
    window.setFont(font);
    for (const Place& place : places_) {
      if (place.control == nullptr) continue;
      place.control->setGeometry(Scaled(place.rect, factor));
      if (place.naturalSize) place.control->adjustSize();
    }
  }

 private:
  struct Place {
    QPointer<QWidget> control;
    QRect rect;
    // A caption sized to its text takes its text's size in the scaled font;
    // a label given a place of its own (a figure aligned in a column) keeps
    // the scaled place.
    bool naturalSize;
  };

  static bool IsAtNaturalSize(const QWidget& control) {
    return qobject_cast<const QLabel*>(&control) != nullptr && control.size() == control.sizeHint();
  }

  QFont font_;
  double factor_;
  std::vector<Place> places_;
};

}  // namespace

void SetFixedFrame(QWidget& window, QSize clientSize) {
  window.setMinimumSize(clientSize);
  window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  // The widget keeps base size and steps for its later size changes, but
  // only its native window hands them on to the window system.
  window.setBaseSize(clientSize);
  window.setSizeIncrement(kBeyondAnyWindow);
  window.windowHandle()->setBaseSize(clientSize);
  window.windowHandle()->setSizeIncrement(kBeyondAnyWindow);
  window.resize(clientSize);
  if (PlatformKeepsResizeSteps()) return;
  if (auto* keeper = HelperOf<SizeKeeper>(window)) {
    keeper->SetClientSize(clientSize);
  } else {
    new SizeKeeper(window, clientSize);
  }
}

double FitFactor(QSize clientSize, QSize room) {
  if (room.isEmpty()) return 1.0;  // no screen known yet
  const double across = static_cast<double>(room.width()) / clientSize.width();
  const double down = static_cast<double>(room.height()) / clientSize.height();
  return std::clamp(std::min(across, down), kSmallestFitFactor, 1.0);
}

void ScaleLayout(QWidget& window, QSize clientSize, double factor) {
  auto* built = HelperOf<BuiltLayout>(window);
  if (built == nullptr) built = new BuiltLayout(window);
  built->Scale(window, factor);
  SetFixedFrame(window, {Scaled(clientSize.width(), factor), Scaled(clientSize.height(), factor)});
}

}  // namespace tallymint
