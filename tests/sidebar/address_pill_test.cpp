#include "sidebar/address_pill.h"
#include "model/tabs_model.h"

#include <gtest/gtest.h>

#include "platform/gobject_ref.h"
#include "sidebar/sidebar_harness.h"
#include "support/fake_scheduler.h"
#include "support/find_window.h"
#include "support/interface_language.h"
#include "widgets/symbol_icons.h"
#include "widgets/system_color_scheme.h"

namespace zemblo {
namespace {

using namespace std::chrono_literals;
using testing::clipboardText;
using testing::pump;
using testing::SidebarHarness;
using testing::waitUntil;

std::string iconOf(Gtk::Image& image) { return image.get_icon_name(); }

bool hasAccessibleName(Gtk::Widget& widget, const std::string& name) {
  char* mismatch = gtk_test_accessible_check_property(GTK_ACCESSIBLE(widget.gobj()),
                                                      GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str());
  g_free(mismatch);
  return mismatch == nullptr;
}

// The visible button under `root` that assistive technologies know as `name` (its own label
// names a labelled button); none when there is no such button.
Gtk::Button* buttonNamed(Gtk::Widget& root, const std::string& name) {
  auto* button = dynamic_cast<Gtk::Button*>(&root);
  if (button && button->is_drawable() &&
      (button->get_label().raw() == name || hasAccessibleName(*button, name))) {
    return button;
  }
  for (Gtk::Widget* child = root.get_first_child(); child; child = child->get_next_sibling()) {
    if (auto* found = buttonNamed(*child, name)) return found;
  }
  return nullptr;
}

// Every text the labels under `root` show, one a line.
std::string textsUnder(Gtk::Widget& root) {
  std::string texts;
  if (auto* label = dynamic_cast<Gtk::Label*>(&root); label && label->is_drawable()) {
    texts += label->get_text() + "\n";
  }
  for (Gtk::Widget* child = root.get_first_child(); child; child = child->get_next_sibling()) {
    texts += textsUnder(*child);
  }
  return texts;
}

// A certificate for 127.0.0.1 that no authority signed, with its key (valid until 2126).
constexpr const char* kSelfSignedCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBkDCCATagAwIBAgIUUcg4IN/kZUrgsf0gRFQr6qAmEHQwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIwODA3NTQxNloYDzIxMjYxMTE0
MDc1NDE2WjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAAQ5m8KklWFGYazqWgfMq3eqjx9U8meB+XO6H37NFE7lCtWdGbFFc40i
VKCLnJqYuXjAvu9LczYhBpe0TdCtDtKzo2QwYjAdBgNVHQ4EFgQUVr6RuRCOQvJs
i0hkBHdrww1I7PcwHwYDVR0jBBgwFoAUVr6RuRCOQvJsi0hkBHdrww1I7PcwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0gAMEUC
IENosZvtcsWKe62WTtWrQqfztNi2PXmYemZRzj54Fit0AiEA4mFu8Fo3YAK9mPKT
CNTr+eE+V7APAy6qeCRfy2mXKQk=
-----END CERTIFICATE-----
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgFhfhMV/nv9Fb/0o8
TiPY8a1Bc6GWZQMbZu5sscU02kOhRANCAAQ5m8KklWFGYazqWgfMq3eqjx9U8meB
+XO6H37NFE7lCtWdGbFFc40iVKCLnJqYuXjAvu9LczYhBpe0TdCtDtKz
-----END PRIVATE KEY-----
)";

TEST(AddressPillTest, ALoadedLocalPageShowsItsHostAndThatItIsNotSecure) {
  SidebarHarness harness;
  harness.server().page("/page", "<title>Local</title><p>hello</p>");
  auto tab = harness.open(harness.server().url("/page"));
  ASSERT_TRUE(waitUntil([&] { return tab->title.peek() == "Local" && !tab->isLoading.peek(); }));
  pump();
  auto& pill = harness.pill();
  EXPECT_EQ(pill.hostLabel().get_text(), "127.0.0.1");
  EXPECT_EQ(pill.hostLabel().get_opacity(), 1);
  EXPECT_EQ(iconOf(pill.leadingIcon()), symbolIconName("lock.slash"));
  // The mark is a button of its own: a click tells what it means, and opens no command bar.
  Gtk::Button* mark = buttonNamed(pill, "Güvenli değil");
  ASSERT_TRUE(mark);
  SidebarHarness::screenshot("pill-not-secure");
  mark->activate();
  pump();
  ASSERT_TRUE(waitUntil([&] { return pill.securityPopover().get_mapped(); }));
  const std::string told = textsUnder(pill.securityPopover());
  EXPECT_NE(told.find("Bu siteyle bağlantın güvenli değil"), std::string::npos) << told;
  EXPECT_NE(told.find("kart numarası"), std::string::npos) << told;
  EXPECT_FALSE(harness.store().tabs().commandBar.peek());
  SidebarHarness::screenshot("pill-not-secure-popover");
  pill.securityPopover().popdown();
  EXPECT_TRUE(pill.reloadButton().get_visible());
  EXPECT_EQ(pill.reloadButton().tab(), tab);
  EXPECT_FALSE(pill.copyButton().get_visible());
  EXPECT_EQ(harness.bounds(pill).height, AddressPill::kHeight);

  // Under the pointer the copy-link button joins, just before the reload button, and the pill
  // lightens; leaving takes both back.
  pill.setHovering(true);
  pump();
  EXPECT_TRUE(pill.copyButton().get_visible());
  EXPECT_EQ(pill.copyButton().get_opacity(), 1);
  EXPECT_EQ(pill.copyButton().get_next_sibling(), &pill.reloadButton());
  EXPECT_DOUBLE_EQ(pill.fillOpacity(), 0.09);
  EXPECT_EQ(pill.copyButton().get_tooltip_text(), "Bağlantıyı kopyala");
  pill.setHovering(false);
  pump();
  EXPECT_FALSE(pill.copyButton().get_visible());
  EXPECT_DOUBLE_EQ(pill.fillOpacity(), 0.06);

  // In English, once the pill next follows the tab.
  testing::InterfaceLanguage english(true);
  tab->load(*Url::parse(harness.server().url("/page?again")));
  EXPECT_TRUE(waitUntil([&] { return buttonNamed(pill, "Not secure") != nullptr; }));
}

TEST(AddressPillTest, SecurePagesShowALockAndTheHostWithoutWww) {
  SidebarHarness harness;
  auto tab = harness.addTab("https://www.example.com/a?b#c");
  tab->navigationCommitted(true);
  harness.store().tabs().select(*tab);
  pump();
  auto& pill = harness.pill();
  EXPECT_EQ(iconOf(pill.leadingIcon()), symbolIconName("lock.fill"));
  EXPECT_EQ(pill.hostLabel().get_text(), "example.com");

  // The pill follows the tab's address as it changes.
  tab->url.set(Url::parse("http://plain.example/"));
  pump();
  EXPECT_EQ(iconOf(pill.leadingIcon()), symbolIconName("lock.slash"));
  EXPECT_EQ(pill.hostLabel().get_text(), "plain.example");
}

// The lock stands for a page that came over a connection the engine accepted. A refused
// certificate shows the globe over an error view that names the fault and, behind the
// certificate's details, lets the user through; the page then comes with a warning mark, never
// the lock, and saved logins are not offered there.
TEST(AddressPillTest, ARefusedCertificateIsNamedAndTheUserMayVisitAnyway) {
  GError* error = nullptr;
  const auto certificate = GObjectRef<GTlsCertificate>::adopt(
      g_tls_certificate_new_from_pem(kSelfSignedCertificate, -1, &error));
  ASSERT_TRUE(certificate) << error->message;
  // The server outlives the browser, and keeps no connection open: closing one that the engine
  // still holds would wait on the engine.
  testing::TestServer server(certificate.get());
  server.route("/", {"<title>Behind a bad certificate</title>",
                     "text/html; charset=utf-8",
                     {{"Connection", "close"}}});
  SidebarHarness harness;
  auto tab = harness.open(server.url("/"));
  ASSERT_TRUE(waitUntil([&] { return tab->loadError.peek().has_value(); }));
  pump();
  auto& pill = harness.pill();
  auto& view = testing::viewNamed<LoadErrorView>(harness.content(), "LoadErrorView");
  EXPECT_TRUE(view.get_mapped());
  EXPECT_EQ(server.hits("/"), 0);
  EXPECT_EQ(pill.hostLabel().get_text(), "127.0.0.1");
  EXPECT_EQ(iconOf(pill.leadingIcon()), symbolIconName("globe"));
  const std::string told = textsUnder(view);
  EXPECT_NE(told.find("Bu sitenin sertifikasına güvenilmiyor"), std::string::npos) << told;
  EXPECT_NE(told.find("kendinden imzalı"), std::string::npos) << told;
  // The way through stays out of sight until the user asks for the details.
  EXPECT_FALSE(buttonNamed(view, "Yine de ziyaret et (güvenli değil)"));
  Gtk::Button* details = buttonNamed(view, "Ayrıntılar");
  ASSERT_TRUE(details);
  details->activate();
  ASSERT_TRUE(
      waitUntil([&] { return testing::viewNamed(view, "CertificateDetails").get_mapped(); }));
  const std::string detailed = textsUnder(view);
  EXPECT_NE(detailed.find("CN=127.0.0.1"), std::string::npos) << detailed;
  EXPECT_NE(detailed.find("2126-11-14"), std::string::npos) << detailed;
  SidebarHarness::screenshot("certificate-error-details");

  Gtk::Button* visit = buttonNamed(view, "Yine de ziyaret et (güvenli değil)");
  ASSERT_TRUE(visit);
  visit->activate();
  ASSERT_TRUE(waitUntil([&] { return tab->title.peek() == "Behind a bad certificate"; }));
  ASSERT_TRUE(waitUntil([&] { return !tab->isLoading.peek(); }));
  pump();
  EXPECT_EQ(server.hits("/"), 1);
  EXPECT_FALSE(view.get_mapped());
  EXPECT_EQ(iconOf(pill.leadingIcon()), symbolIconName("exclamationmark.triangle.fill"));
  EXPECT_TRUE(buttonNamed(pill, "Güvenli değil: sertifikaya güvenilmiyor"));
  SidebarHarness::screenshot("pill-allowed-certificate");

  // A menu of saved logins asked for on this page is answered with nothing and never shown.
  std::optional<std::optional<Uuid>> answered;
  tab->openAutofillMenu({{{Uuid::random(), "alice", "127.0.0.1", false}}, {10, 10, 100, 20}},
                        [&](std::optional<Uuid> chosen) { answered = chosen; });
  ASSERT_TRUE(answered.has_value());
  EXPECT_FALSE(*answered);
  EXPECT_FALSE(tab->autofillMenu.peek());

  // The exception lasts: a reload needs no second permission, and still shows the warning.
  tab->reload();
  ASSERT_TRUE(waitUntil([&] { return server.hits("/") == 2 && !tab->isLoading.peek(); }));
  pump();
  EXPECT_FALSE(tab->loadError.peek());
  EXPECT_EQ(iconOf(pill.leadingIcon()), symbolIconName("exclamationmark.triangle.fill"));
}

TEST(AddressPillTest, WithoutAPageThePillInvitesASearch) {
  SidebarHarness harness;
  auto& pill = harness.pill();
  harness.window().openNewTab();
  pump();
  EXPECT_EQ(iconOf(pill.leadingIcon()), symbolIconName("magnifyingglass"));
  EXPECT_EQ(pill.hostLabel().get_text(), "Ara veya adres gir");
  EXPECT_LT(pill.hostLabel().get_opacity(), 1);
  EXPECT_FALSE(pill.reloadButton().get_visible());
  pill.setHovering(true);
  pump();
  EXPECT_FALSE(pill.copyButton().get_visible());

  // No selected tab at all: the same, and a click still opens the command bar.
  harness.space().selectedTabID.set(std::nullopt);
  pump();
  EXPECT_EQ(pill.hostLabel().get_text(), "Ara veya adres gir");
  EXPECT_FALSE(pill.reloadButton().get_visible());
  pill.tap();
  EXPECT_EQ(harness.store().tabs().commandBar.peek(), CommandBarMode::currentTab);
}

TEST(AddressPillTest, AClickOpensTheCommandBarOnTheCurrentTab) {
  SidebarHarness harness;
  auto& store = harness.store();
  int changes = 0;
  auto counting = store.tabs().commandBar.signalChanged().connect([&] { ++changes; });
  store.tabs().commandBar.set(CommandBarMode::newTab);
  changes = 0;
  harness.pill().tap();
  EXPECT_EQ(store.tabs().commandBar.peek(), CommandBarMode::currentTab);
  EXPECT_EQ(changes, 1);
  // Already open on the current tab: nothing is written.
  harness.pill().tap();
  EXPECT_EQ(changes, 1);
  counting.disconnect();
}

TEST(AddressPillTest, CopyingPutsTheWholeAddressOnTheClipboardAndShowsACheckMark) {
  testing::SidebarHarness harness;
  testing::FakeScheduler clock;
  auto tab = harness.addTab("https://user@example.com:8443/p/a?q=1&r=2#frag");
  harness.store().tabs().select(*tab);
  pump();
  Gtk::Window window;
  // A pill of its own on a fake clock, beside the window's.
  SystemColorScheme scheme;
  SidebarContext own(harness.models(clock), scheme);
  AddressPill pill(own);
  window.set_child(pill);
  window.present();
  pump();
  pill.setHovering(true);
  pump();
  ASSERT_TRUE(pill.copyButton().get_visible());
  testing::press(pill.copyButton());
  EXPECT_EQ(clipboardText(pill), "https://user@example.com:8443/p/a?q=1&r=2#frag");
  EXPECT_TRUE(pill.copied());

  // Two copies a second apart: the first copy's reset ends the check mark 1.4 s after it.
  clock.advance(1000ms);
  pill.copyLink();
  EXPECT_TRUE(pill.copied());
  clock.advance(399ms);
  EXPECT_TRUE(pill.copied());
  clock.advance(1ms);
  EXPECT_FALSE(pill.copied());
  // A third copy now is ended by the second copy's reset, 1 s later.
  pill.copyLink();
  EXPECT_TRUE(pill.copied());
  clock.advance(999ms);
  EXPECT_TRUE(pill.copied());
  clock.advance(1ms);
  EXPECT_FALSE(pill.copied());
  window.unset_child();
}

TEST(ReloadButtonTest, StopsALoadingPageAndReloadsAnIdleOneWithATurnOfTheArrow) {
  SidebarHarness harness;
  harness.server().route("/slow", {.neverAnswer = true});
  harness.server().page("/fast", "<title>Fast</title>");
  auto tab = harness.open(harness.server().url("/slow"));
  // The request has reached the server: the load is under way in the engine.
  ASSERT_TRUE(
      waitUntil([&] { return tab->isLoading.peek() && harness.server().hits("/slow") > 0; }));
  pump();
  auto& reload = harness.pill().reloadButton();
  EXPECT_TRUE(reload.loading());
  EXPECT_STREQ(reload.glyph(), "xmark");
  EXPECT_EQ(reload.get_tooltip_text(), "Durdur");
  EXPECT_GE(reload.ringFraction(), 0.08);

  testing::press(reload);
  ASSERT_TRUE(waitUntil([&] { return !tab->isLoading.peek(); }));
  pump();
  EXPECT_FALSE(reload.loading());
  EXPECT_STREQ(reload.glyph(), "arrow.clockwise");
  EXPECT_EQ(reload.get_tooltip_text(), "Yenile (Ctrl+R)");
  EXPECT_EQ(reload.spin(), 0);

  tab->load(harness.server().address("/fast"));
  ASSERT_TRUE(waitUntil([&] { return tab->title.peek() == "Fast" && !tab->isLoading.peek(); }));
  pump();
  const int hits = harness.server().hits("/fast");
  testing::press(reload);
  EXPECT_EQ(reload.spin(), 360);
  ASSERT_TRUE(waitUntil([&] { return harness.server().hits("/fast") == hits + 1; }));
  ASSERT_TRUE(waitUntil([&] {
    pump();
    return !reload.loading();
  }));
  testing::press(reload);
  EXPECT_EQ(reload.spin(), 720);
  ASSERT_TRUE(waitUntil([&] { return harness.server().hits("/fast") == hits + 2; }));
}

TEST(ReloadButtonTest, TheRingFollowsProgressWithAMinimum) {
  SidebarHarness harness;
  // A tab outside every window, so no web view is made for it.
  auto tab = std::make_shared<BrowserTab>(Uuid::random(), Url::parse("https://example.com/"));
  SystemColorScheme scheme;
  SidebarContext context(harness.models(), scheme);
  Gtk::Window window;
  ReloadButton reload(context, tab);
  window.set_child(reload);
  window.present();
  tab->isLoading.set(true);
  tab->progress.set(0);
  pump();
  EXPECT_TRUE(reload.loading());
  EXPECT_DOUBLE_EQ(reload.ringFraction(), 0.08);
  tab->progress.set(0.5);
  pump();
  EXPECT_DOUBLE_EQ(reload.ringFraction(), 0.5);
  // Without a web view, stop does nothing and nothing breaks.
  EXPECT_TRUE(testing::press(reload));
  EXPECT_TRUE(tab->isLoading.peek());
  EXPECT_EQ(reload.spin(), 0);
  // Hovering lights the disc; the button keeps its tab until given another.
  reload.setHovering(true);
  EXPECT_TRUE(reload.hovering());
  reload.setTab(nullptr);
  pump();
  EXPECT_FALSE(reload.loading());
  window.unset_child();
}

}  // namespace
}  // namespace zemblo
