// The notification and question dialog, shown through ShowMessage and
// answered with real pointer and key input while its modal loop runs.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "ControlsTestSupport.h"
#include "dialogs/CNotifyDlg.h"
#include "skin/AppConfig.h"
#include "skin/PackWriter.h"
#include "skin/ResourcePack.h"

namespace vantor::testing {
namespace {

// Mode 0 shows only OK, and mode 1 shows Yes and No. The tests click at y 115, the middle of the
// 100 to 130 button row. x 150 falls in Yes (110 to 190), and x 240 falls in both No and OK, which
// share the rectangle 200 to 280.
constexpr char kNotifyScript[] = R"(<skin><property><title>Notice</title>
  <geometry x="-1" y="-1" w="300" h="140"/>
  <bgimgs><bgimg mode="0" color="30,30,40"/><bgimg mode="1" color="30,30,40"/></bgimgs></property>
  <controls>
    <control type="button" id="notify.button.ok"><mode x="200" y="100" w="80" h="30">0</mode>
      <text color="255,255,255" format="center,vcenter">OK</text></control>
    <control type="button" id="notify.button.selok"><mode x="110" y="100" w="80" h="30">1</mode>
      <text color="255,255,255" format="center,vcenter">Yes</text></control>
    <control type="button" id="notify.button.selcancel"><mode x="200" y="100" w="80" h="30">1</mode>
      <text color="255,255,255" format="center,vcenter">No</text></control>
    <control type="text" id="notify.text.title"><mode x="10" y="10" w="280" h="24">0</mode>
      <mode x="10" y="10" w="280" h="24">1</mode><text color="255,255,255" format="bold"/></control>
    <control type="text" id="notify.text.comment"><mode x="10" y="40" w="280" h="50">0</mode>
      <mode x="10" y="40" w="280" h="50">1</mode><text color="200,200,200" format="wordbreak"/></control>
  </controls></skin>)";

// withNotify decides whether a NOTIFY script is listed. error-no-internet has an empty comment,
// and error-remove-disk has no entry at all; the tests use both to check that nothing is shown.
std::string Configuration(bool withNotify) {
  std::ostringstream s;
  s << R"(<application><essential><brand>Vantor</brand><models><model>KTDV-000</model></models>
    <font size="9">DejaVu Sans</font><extension>mp4</extension>
    <path><script>scripts</script><image>images</image><map>web/map.html</map>
      <config>DASHCAM.CFG</config><time>TIME.TXT</time></path>
    <sdcard><dir id="normal">NORMAL</dir></sdcard></essential><scripts>)"
    << (withNotify ? R"(<script target="NOTIFY">notify.xml</script>)" : "")
    << R"(</scripts><messages>
      <message id="error-copy-file"><title>Copy failed</title><comment>Check the card.</comment></message>
      <message id="question-want-quit"><title>Quit?</title><comment>Playback stops.</comment></message>
      <message id="error-no-internet"><title>No internet</title><comment></comment></message>
    </messages></application>)";
  return s.str();
}

class CNotifyDlgTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(GtkReady()) << "these tests need a display"; }
  // Packs the configuration, the skin script and a small PNG into an in-memory pack, and loads the
  // configuration from that pack.
  void Load(bool withNotify) {
    PackWriter writer;
    writer.AddText("Application.xml", Configuration(withNotify));
    writer.AddText("notify.xml", kNotifyScript);
    const std::vector<uint8_t> png = SolidPng(2, 2, 0xFF808080u);
    writer.AddImage("dummy.png", png);
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(writer.Build(bytes, error)) << error;
    ASSERT_TRUE(pack_.LoadMemory(bytes)) << pack_.error();
    config_.SetModuleDirectory("/tmp");
    ASSERT_TRUE(config_.LoadConfiguration(pack_));
  }
  // Once the modal dialog shows, runs `act` with its window and client
  // origin (the modal loop keeps running meanwhile).
  void WhenShown(std::function<void(GtkWindow*, int, int)> act) {
    // The timeout callback is a plain function that receives only this, so the action has to live
    // in a member.
    act_ = std::move(act);
    // The timer fires every 20 ms while ShowMessage's modal loop runs and keeps firing until a
    // modal window is viewable.
    g_timeout_add(
        20,
        +[](gpointer self) -> gboolean {
          auto* test = static_cast<CNotifyDlgTest*>(self);
          // Of all the toplevels, the last one in the list that is both modal and viewable is
          // taken as the dialog.
          GList* all = gtk_window_list_toplevels();
          GtkWindow* shown = nullptr;
          for (GList* l = all; l != nullptr; l = l->next) {
            auto* w = GTK_WINDOW(l->data);
            GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(w));
            if (gtk_window_get_modal(w) && gw != nullptr && gdk_window_is_viewable(gw)) {
              shown = w;
            }
          }
          g_list_free(all);
          if (shown == nullptr) {
            return G_SOURCE_CONTINUE;
          }
          // Raising the dialog puts it above other windows on the shared display, so pointer input
          // lands on it.
          gdk_window_raise(gtk_widget_get_window(GTK_WIDGET(shown)));
          int x = 0;
          int y = 0;
          // This is the screen origin of the client area; skin coordinates are added to it to get
          // click positions.
          gdk_window_get_origin(gtk_widget_get_window(GTK_WIDGET(shown)), &x, &y);
          test->act_(shown, x, y);
          // The callback removes itself, so each WhenShown runs its action only once.
          return G_SOURCE_REMOVE;
        },
        this);
  }

  ResourcePack pack_;
  AppConfig config_;
  std::function<void(GtkWindow*, int, int)> act_;
};

// The 0.1 s pause between moving and clicking lets the dialog see the pointer arrive before the
// press.
std::string ClickAt(int x, int y) {
  return "mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.1 click 1";
}

// A message stays hidden if its comment is empty, if its id is unknown, or if its id is absent
// from the messages list.
TEST_F(CNotifyDlgTest, NothingIsShownWithoutFullTextOrScript) {
  Load(true);
  EXPECT_EQ(ShowMessage(nullptr, config_, "error-no-internet", false), kMessageNotShown);
  EXPECT_EQ(ShowMessage(nullptr, config_, "error-unknown-id", false), kMessageNotShown);
  EXPECT_EQ(ShowMessage(nullptr, config_, "error-remove-disk", false), kMessageNotShown);
}

// With no NOTIFY script configured, even a message with full text shows nothing.
TEST_F(CNotifyDlgTest, MissingNotifyScriptShowsNothing) {
  Load(false);
  EXPECT_EQ(ShowMessage(nullptr, config_, "error-copy-file", false), kMessageNotShown);
}

TEST_F(CNotifyDlgTest, QuestionAnswersOneOrTwo) {
  // Holds the pointer lock for the whole test, so no other process moves the pointer in between.
  PointerLock pointer;
  Load(true);
  struct Case {
    int x;
    int expected;
  };
  // Each case registers a new WhenShown before its ShowMessage, because the timer ends after one
  // run. x 150 is Yes and should give kIdOk; x 240 is No and should give kIdCancel.
  for (const Case c : {Case{150, kIdOk}, Case{240, kIdCancel}}) {
    // The spawn does not wait for xdotool, so the callback returns at once and the modal loop goes
    // on to receive the click.
    WhenShown([c](GtkWindow*, int ox, int oy) { SpawnXdotool(ClickAt(ox + c.x, oy + 115)); });
    EXPECT_EQ(ShowMessage(nullptr, config_, "question-want-quit", true), c.expected) << c.x;
  }
}

// Escape, Return, space and Alt+F4 must leave the notice open; only the OK button ends it.
TEST_F(CNotifyDlgTest, NoticeClosesOnlyThroughItsButton) {
  PointerLock pointer;
  Load(true);
  std::string title;
  bool openAfterKeys = false;
  WhenShown([&](GtkWindow* window, int ox, int oy) {
    // Records the window title so the test can check it against the script's title.
    title = gtk_window_get_title(window);
    // Keys go to the window under the pointer (no window manager here).
    SpawnXdotool("mousemove " + std::to_string(ox + 150) + " " + std::to_string(oy + 60) +
                 " key Escape key Return key space key alt+F4");
    // After 400 ms the test records whether the dialog is still visible, then clicks OK at (240,
    // 115). The callback is captureless, so its arguments travel in a heap tuple that the callback
    // deletes itself.
    g_timeout_add(
        400,
        +[](gpointer data) -> gboolean {
          auto* args = static_cast<std::tuple<GtkWindow*, int, int, bool*>*>(data);
          auto [w, x, y, open] = *args;
          *open = gtk_widget_get_visible(GTK_WIDGET(w));
          SpawnXdotool(ClickAt(x + 240, y + 115));
          delete args;
          return G_SOURCE_REMOVE;
        },
        new std::tuple<GtkWindow*, int, int, bool*>(window, ox, oy, &openAfterKeys));
    if (std::getenv("VANTOR_SHOT_DIR") != nullptr) {
      // When VANTOR_SHOT_DIR is set, a screenshot is saved as notify.png after 150 ms, before the
      // check at 400 ms clicks OK.
      g_timeout_add(
          150,
          +[](gpointer data) -> gboolean {
            GdkWindow* gw = gtk_widget_get_window(GTK_WIDGET(data));
            GdkPixbuf* pb = gdk_pixbuf_get_from_window(gw, 0, 0, gdk_window_get_width(gw),
                                                       gdk_window_get_height(gw));
            gdk_pixbuf_save(pb,
                            (std::string(std::getenv("VANTOR_SHOT_DIR")) + "/notify.png").c_str(),
                            "png", nullptr, nullptr);
            g_object_unref(pb);
            return G_SOURCE_REMOVE;
          },
          window);
    }
  });
  // The only click is the one on OK, so kIdOk shows that the button closed the dialog.
  EXPECT_EQ(ShowMessage(nullptr, config_, "error-copy-file", false), kIdOk);
  // True means the window was still visible 400 ms after the keys were sent.
  EXPECT_TRUE(openAfterKeys);
  EXPECT_EQ(title, "Notice");
}

}  // namespace
}  // namespace vantor::testing
