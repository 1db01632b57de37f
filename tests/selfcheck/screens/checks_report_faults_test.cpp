// Each screen check run on the live window with one fault put into it: a check that cannot
// fail is a fault of its own. Every table starts with the window as shipped, which passes, so
// that the finding of each later row is the fault's and nothing else's.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "root_fixture.h"
#include "selfcheck/screens/screen_checks.h"

namespace yc::test {

using namespace shell;
using yc::selfcheck::Findings;

namespace {

// A fault put into a live window; it undoes itself when it goes.
using Plant = std::function<std::unique_ptr<QObject>(Shell&)>;

struct Fault {
  const char* what;
  Plant plant;  // nothing for the window as shipped
  // Beginnings of findings the check must report; none means it must report nothing.
  std::vector<std::string> reported;
};

bool has_finding(const Findings& f, const std::string& start) {
  for (const std::string& line : f)
    if (line.rfind(start, 0) == 0) return true;
  return false;
}

std::string joined(const Findings& f) {
  std::string out;
  for (const std::string& line : f) out += "\n  " + line;
  return out;
}

void run_table(const std::vector<Fault>& faults, Findings (*check)(yc::RootView&), const Options& o = {}) {
  for (const Fault& c : faults) {
    Shell s(o);
    s.new_run();
    std::unique_ptr<QObject> fault = c.plant ? c.plant(s) : nullptr;
    const Findings f = check(*s.view);
    if (c.reported.empty()) {
      EXPECT_EQ(f, Findings{}) << c.what;
    }
    for (const std::string& want : c.reported)
      EXPECT_TRUE(has_finding(f, want)) << c.what << ": no «" << want << "» in" << joined(f);
  }
}

// An event filter over the whole application, seen before the kit's own tap filter (the filter
// installed last runs first).
class AppFilter : public QObject {
 public:
  explicit AppFilter(std::function<bool(QObject*, QEvent*)> f) : _f(std::move(f)) { qApp->installEventFilter(this); }
  ~AppFilter() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* obj, QEvent* e) override { return _f(obj, e); }

 private:
  std::function<bool(QObject*, QEvent*)> _f;
};

bool is_mouse(const QEvent* e, QEvent::Type t) { return e->type() == t; }

// Every tappable card stops taking the pointer, as if the kit made them deaf: a finger pressed on
// one reaches the list beneath it.
std::unique_ptr<QObject> deaf_cards(Shell& s) {
  QPointer<yc::RootView> view = s.view.get();
  return std::make_unique<AppFilter>([view](QObject*, QEvent* e) {
    if (view && is_mouse(e, QEvent::MouseButtonPress))
      for (QWidget* top : {view->root(), view->modal_root()})
        for (QWidget* w : top->findChildren<QWidget*>())
          if (w->property("tap_cb").toBool()) w->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    return false;
  });
}

// A drag reaches the tap handling as a tap: the motion is swallowed and the release lands where
// the press was.
std::unique_ptr<QObject> drag_as_tap(Shell& s) {
  QPointer<yc::RootView> view = s.view.get();
  auto press = std::make_shared<std::pair<QPointF, QPointF>>();
  auto resending = std::make_shared<bool>(false);
  return std::make_unique<AppFilter>([view, press, resending](QObject* obj, QEvent* e) {
    if (!view || obj != view->viewport() || *resending) return false;
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease) return false;
    auto* me = static_cast<QMouseEvent*>(e);
    switch (e->type()) {
      case QEvent::MouseButtonPress:
        *press = {me->position(), me->globalPosition()};
        return false;
      case QEvent::MouseMove:
        return true;
      case QEvent::MouseButtonRelease: {
        QMouseEvent at_press(QEvent::MouseButtonRelease, press->first, press->first, press->second, me->button(),
                             me->buttons(), me->modifiers(), me->pointingDevice());
        *resending = true;
        QCoreApplication::sendEvent(obj, &at_press);
        *resending = false;
        return true;
      }
      default:
        return false;
    }
  });
}

// Undoes a change when it goes.
class Undo : public QObject {
 public:
  explicit Undo(std::function<void()> f) : _f(std::move(f)) {}
  ~Undo() override { _f(); }

 private:
  std::function<void()> _f;
};

// Whatever the root view puts up as its modal is changed by `f` as soon as it is up.
std::unique_ptr<QObject> on_each_modal(Shell& s, std::function<void(QWidget*)> f) {
  QPointer<yc::RootView> view = s.view.get();
  auto conn = QObject::connect(view, &yc::RootView::modal_changed, view, [view, f] {
    if (view && view->modal()) f(view->modal());
  });
  return std::make_unique<Undo>([conn] { QObject::disconnect(conn); });
}

// A layer that takes taps, spread over the whole of `parent`.
QWidget* veil_over(QWidget* parent) {
  auto* veil = new QWidget(parent);
  veil->setObjectName(QStringLiteral("Veil"));
  veil->setGeometry(parent->rect());
  veil->show();
  veil->raise();
  return veil;
}

}  // namespace

// The quest list, the bag, the arts and the equipment slot each read what their tap changed, and
// a swipe that fires the card under it is caught.
TEST(ChecksReportFaults, Touch) {
  run_table({{"as shipped", nullptr, {}},
             {"cards take no tap",
              deaf_cards,
              {"任务栏：轻点卡片没有切到该任务", "背包：轻点物品卡片没有打开它的详情", "武学：轻点招式卡片没有切到该招",
               "角色：轻点装备栏没有转到背包"}},
             {"a drag fires a tap", drag_as_tap, {"任务栏：一次滑动被当成了点击，追踪目标被误改"}}},
            &yc::selfcheck::screens::check_touch);
}

TEST(ChecksReportFaults, Fit) {
  run_table({{"as shipped", nullptr, {}},
             {"the top bar stops short of the right edge",
              [](Shell& s) -> std::unique_ptr<QObject> {
                s.view->top_bar()->setMaximumWidth(900);
                return nullptr;
              },
              {"适配：1080×1920 屏上顶栏没铺满宽（900.0 / 1080.0）", "适配：720×1280 屏上顶栏没铺满宽"}},
             {"the navigation ignores the gesture bar",
              [](Shell& s) -> std::unique_ptr<QObject> {
                QPointer<yc::RootView> view = s.view.get();
                QPointer<QWidget> nav = view->nav();
                // Back to the canvas bottom whatever inset it was given.
                return std::make_unique<AppFilter>([view, nav](QObject* obj, QEvent* e) {
                  if (view && nav && obj == nav && e->type() == QEvent::Move) {
                    const int y = int(view->canvas_size().height()) - yc::RootView::NAV_TOP;
                    if (nav->y() != y) nav->move(nav->x(), y);
                  }
                  return false;
                });
              },
              {"手势条：注入 30px 下安全区后导航没让开"}}},
            &yc::selfcheck::screens::check_fit);
}

// The item the check adds is missing from the catalogue: the gain shows no card.
TEST(ChecksReportFaults, Fx) {
  const std::unique_ptr<yc::Data> no_huiqi = catalogue_edited([](yc::Json& tables) {
    yc::Json kept = yc::Json::array();
    for (const yc::Json& row : tables["ITEMS"])
      if (row.value("id", std::string()) != "huiqi") kept.push_back(row);
    tables["ITEMS"] = kept;
  });
  run_table({{"as shipped", nullptr, {}}}, &yc::selfcheck::screens::check_fx);
  Options o;
  o.data = no_huiqi.get();
  run_table({{"the gained item is not in the catalogue", nullptr, {"动效：获得物品没有弹出提示卡"}}},
            &yc::selfcheck::screens::check_fx, o);
}

TEST(ChecksReportFaults, TermsModal) {
  run_table({{"as shipped", nullptr, {}},
             {"the body no longer scrolls",
              [](Shell& s) {
                return on_each_modal(s, [](QWidget* modal) {
                  QWidget* body = modal->findChild<QWidget*>(QStringLiteral("Body"));
                  QWidget* card = modal->findChild<QWidget*>(QStringLiteral("ModalCard"));
                  if (!body || !card || !body->parentWidget() || body->parentWidget() == card) return;
                  body->setParent(card);
                  body->show();
                });
              },
              {"协议弹窗正文不在滚动容器内（1080×2400）", "协议弹窗正文不在滚动容器内（720×1280）"}},
             {"a layer lies over the buttons",
              [](Shell& s) { return on_each_modal(s, [](QWidget* m) { veil_over(m); }); },
              {"协议弹窗按钮「同意并进入」中心被遮挡（命中 ", "协议弹窗按钮「不同意，退出」中心被遮挡（命中 "}}},
            &yc::selfcheck::screens::check_terms_modal);
}

// A layer that takes taps over the screens covers every button of the tabs and takes the
// navigation's taps.
TEST(ChecksReportFaults, Input) {
  run_table({{"as shipped", nullptr, {}},
             {"a layer lies over the screens",
              [](Shell& s) -> std::unique_ptr<QObject> {
                veil_over(s.view->root());
                return nullptr;
              },
              {"输入：界面·main 的按钮", "输入：点击底部导航「武学」后 cur_tab="}}},
            &yc::selfcheck::screens::check_input);
}

}  // namespace yc::test
