#include "sidebar/address_pill.h"
#include "model/window_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gobject_ref.h"
#include "sidebar/sidebar_harness.h"
#include "support/drawn_nodes.h"
#include "support/fake_scheduler.h"
#include "support/find_window.h"
#include "support/interface_language.h"
#include "widgets/symbol_icons.h"
#include "widgets/system_color_scheme.h"

namespace zemblo {
namespace {

using namespace std::chrono_literals;
using testing::announced;
using testing::clipboardText;
using testing::popoverOf;
using testing::pump;
using testing::SidebarHarness;
using testing::waitUntil;
using testing::widgetNamed;

std::string iconOf(Gtk::Image& image) { return image.get_icon_name(); }

// The pill's parts as a user meets them: the text it shows, the picture at its front (the
// connection's mark when it has one to tell, else a plain icon), its buttons.
Gtk::Label& hostLabel(AddressPill& pill) {
  return widgetNamed<Gtk::Label>(pill, "AddressPillHost");
}
Gtk::Image& leadingIcon(AddressPill& pill) {
  for (auto* image : testing::allNamed<Gtk::Image>(pill, "AddressPillSymbol")) {
    if (image->is_visible()) return *image;
  }
  throw std::runtime_error("the pill shows no symbol");
}
Gtk::Popover& securityPopover(AddressPill& pill) {
  return popoverOf(widgetNamed(pill, "SecurityMark"));
}
Gtk::Button& copyButton(AddressPill& pill) {
  return announced(pill, localized("Bağlantıyı kopyala"));
}
ReloadButton& reloadButton(AddressPill& pill) {
  return widgetNamed<ReloadButton>(pill, "ReloadButton");
}
// After a copy the link symbol turns into a check mark for a while.
bool showsCopied(AddressPill& pill) {
  auto& symbol = *dynamic_cast<Gtk::Image*>(copyButton(pill).get_child());
  return symbol.get_icon_name() == symbolIconName("checkmark");
}
// The pill's own fill, lighter under the pointer.
double fillOpacity(AddressPill& pill) {
  return testing::fillOpacityDrawnBy(GTK_WIDGET(pill.gobj()));
}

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

// The turn of the reload arrow in the button's last frame, in degrees: 0 when it drew none, as
// after a whole turn.
double drawnTurn(ReloadButton& reload) {
  GtkWidget* widget = GTK_WIDGET(reload.gobj());
  GskRenderNode* frame =
      testing::drawnNodeOf(widget, gtk_widget_get_width(widget), gtk_widget_get_height(widget));
  double turn = 0;
  testing::firstNode(frame, [&](GskRenderNode* node) {
    if (gsk_render_node_get_node_type(node) != GSK_TRANSFORM_NODE) return false;
    char* text = gsk_transform_to_string(gsk_transform_node_get_transform(node));
    const char* rotate = std::strstr(text, "rotate(");
    if (rotate) turn = std::atof(rotate + std::strlen("rotate("));
    g_free(text);
    return rotate != nullptr;
  });
  if (frame) gsk_render_node_unref(frame);
  return turn;
}

// Whether the reload button's progress ring covers the point `turn` of the way round, clockwise
// from the top: read from the pixels of the ring it drew last.
bool ringDrawnAt(ReloadButton& reload, double turn) {
  GtkWidget* widget = GTK_WIDGET(reload.gobj());
  GskRenderNode* frame =
      testing::drawnNodeOf(widget, gtk_widget_get_width(widget), gtk_widget_get_height(widget));
  GskRenderNode* ring = testing::firstNode(
      frame, [](GskRenderNode* n) { return gsk_render_node_get_node_type(n) == GSK_CAIRO_NODE; });
  bool drawn = false;
  if (ring) {
    graphene_rect_t bounds;
    gsk_render_node_get_bounds(ring, &bounds);
    cairo_surface_t* image = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(std::ceil(bounds.size.width)), int(std::ceil(bounds.size.height)));
    cairo_t* cr = cairo_create(image);
    cairo_translate(cr, -bounds.origin.x, -bounds.origin.y);
    gsk_render_node_draw(ring, cr);
    cairo_destroy(cr);
    cairo_surface_flush(image);
    // The ring runs 1.5 points inside the button's disc, 2 points wide.
    const double centre = ReloadButton::kSize / 2.0, radius = centre - 1.5;
    const int x = int(centre + radius * std::sin(2 * M_PI * turn));
    const int y = int(centre - radius * std::cos(2 * M_PI * turn));
    const unsigned char* pixels = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // ARGB in native order: the alpha byte is the pixel's highest.
    const uint32_t pixel = *reinterpret_cast<const uint32_t*>(pixels + y * stride + x * 4);
    drawn = (pixel >> 24) > 0x80;
    cairo_surface_destroy(image);
  }
  if (frame) gsk_render_node_unref(frame);
  return drawn;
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
  EXPECT_EQ(hostLabel(pill).get_text(), "127.0.0.1");
  EXPECT_EQ(hostLabel(pill).get_opacity(), 1);
  EXPECT_EQ(iconOf(leadingIcon(pill)), symbolIconName("lock.slash"));
  // The mark is a button of its own: a click tells what it means, and opens no command bar.
  Gtk::Button* mark = buttonNamed(pill, "Güvenli değil");
  ASSERT_TRUE(mark);
  SidebarHarness::screenshot("pill-not-secure");
  mark->activate();
  pump();
  ASSERT_TRUE(waitUntil([&] { return securityPopover(pill).get_mapped(); }));
  const std::string told = textsUnder(securityPopover(pill));
  EXPECT_NE(told.find("Bu siteyle bağlantın güvenli değil"), std::string::npos) << told;
  EXPECT_NE(told.find("kart numarası"), std::string::npos) << told;
  EXPECT_FALSE(harness.store().tabs().commandBar.peek());
  SidebarHarness::screenshot("pill-not-secure-popover");
  securityPopover(pill).popdown();
  EXPECT_TRUE(reloadButton(pill).get_visible());
  EXPECT_EQ(reloadButton(pill).get_tooltip_text(), "Yenile (Ctrl+R)");
  EXPECT_FALSE(copyButton(pill).get_visible());
  EXPECT_EQ(harness.bounds(pill).height, AddressPill::kHeight);

  // Under the pointer the copy-link button joins, just before the reload button, and the pill
  // lightens; leaving takes both back.
  pill.setHovering(true);
  pump();
  EXPECT_TRUE(copyButton(pill).get_visible());
  EXPECT_EQ(copyButton(pill).get_opacity(), 1);
  EXPECT_EQ(copyButton(pill).get_next_sibling(), &reloadButton(pill));
  EXPECT_NEAR(fillOpacity(pill), 0.09, 1e-4);
  EXPECT_EQ(copyButton(pill).get_tooltip_text(), "Bağlantıyı kopyala");
  pill.setHovering(false);
  pump();
  EXPECT_FALSE(copyButton(pill).get_visible());
  EXPECT_NEAR(fillOpacity(pill), 0.06, 1e-4);

  // A zoomed page tells its zoom; a click there gives the site the default zoom back.
  tab->zoomTo(1.2);
  auto& zoom = testing::widgetNamed<Gtk::Button>(pill, "AddressPillZoom");
  ASSERT_TRUE(waitUntil([&] { return zoom.get_mapped() && zoom.get_label() == "%120"; }));
  harness.click(zoom);
  ASSERT_TRUE(waitUntil([&] { return !zoom.get_visible(); }));
  EXPECT_EQ(tab->zoom.peek(), 1.0);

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
  EXPECT_EQ(iconOf(leadingIcon(pill)), symbolIconName("lock.fill"));
  EXPECT_EQ(hostLabel(pill).get_text(), "example.com");

  // The pill follows the tab's address as it changes.
  tab->url.set(Url::parse("http://plain.example/"));
  pump();
  EXPECT_EQ(iconOf(leadingIcon(pill)), symbolIconName("lock.slash"));
  EXPECT_EQ(hostLabel(pill).get_text(), "plain.example");
}

// The lock stands for a page that came over a connection the engine accepted. A refused
// certificate shows the globe over an error view, in a tab named after the host, that names the
// fault and, behind the certificate's details, lets the user through; the page then comes with a
// warning mark that tells the certificate, never the lock, and saved logins are not offered
// there. The way through holds for the port the user saw, not for another server on the host.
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
  testing::TestServer otherPort(certificate.get());
  otherPort.route(
      "/",
      {"<title>Another server</title>", "text/html; charset=utf-8", {{"Connection", "close"}}});
  SidebarHarness harness;
  harness.server().page("/page", "<title>Local</title><p>hello</p>");
  auto tab = harness.open(harness.server().url("/page"));
  ASSERT_TRUE(waitUntil([&] { return tab->title.peek() == "Local" && !tab->isLoading.peek(); }));
  tab->load(server.address("/"));
  ASSERT_TRUE(waitUntil([&] { return tab->loadError.peek().has_value(); }));
  pump();
  EXPECT_EQ(harness.titlesInList(), std::vector<std::string>{"127.0.0.1"});
  auto& pill = harness.pill();
  auto& view = testing::widgetNamed<LoadErrorView>(harness.content(), "LoadErrorView");
  EXPECT_TRUE(view.get_mapped());
  EXPECT_EQ(server.hits("/"), 0);
  EXPECT_EQ(hostLabel(pill).get_text(), "127.0.0.1");
  EXPECT_EQ(iconOf(leadingIcon(pill)), symbolIconName("globe"));
  const std::string told = textsUnder(view);
  EXPECT_NE(told.find("Bu sitenin sertifikasına güvenilmiyor"), std::string::npos) << told;
  EXPECT_NE(told.find("kendinden imzalı"), std::string::npos) << told;
  // The way through stays out of sight until the user asks for the details.
  EXPECT_FALSE(buttonNamed(view, "Yine de ziyaret et (güvenli değil)"));
  Gtk::Button* details = buttonNamed(view, "Ayrıntılar");
  ASSERT_TRUE(details);
  details->activate();
  ASSERT_TRUE(
      waitUntil([&] { return testing::widgetNamed(view, "CertificateDetails").get_mapped(); }));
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
  EXPECT_EQ(iconOf(leadingIcon(pill)), symbolIconName("exclamationmark.triangle.fill"));
  Gtk::Button* warning = buttonNamed(pill, "Güvenli değil: sertifikaya güvenilmiyor");
  ASSERT_TRUE(warning);
  SidebarHarness::screenshot("pill-allowed-certificate");
  harness.click(*warning);
  ASSERT_TRUE(waitUntil([&] { return securityPopover(pill).get_mapped(); }));
  const std::string warned = textsUnder(securityPopover(pill));
  for (const char* told : {"Bu sitenin sertifikasına güvenilmiyor", "kendinden imzalı",
                           "CN=127.0.0.1", "Yayıncı", "2126-11-14"}) {
    EXPECT_NE(warned.find(told), std::string::npos) << told << " in " << warned;
  }
  SidebarHarness::screenshot("pill-allowed-certificate-popover");
  securityPopover(pill).popdown();

  // A menu of saved logins asked for on this page is answered with nothing and never shown.
  std::optional<std::optional<Uuid>> answered;
  tab->autofillMenu.open({{{Uuid::random(), "alice", "127.0.0.1", false}}, {10, 10, 100, 20}},
                         [&](std::optional<Uuid> chosen) { answered = chosen; });
  ASSERT_TRUE(answered.has_value());
  EXPECT_FALSE(*answered);
  EXPECT_FALSE(tab->autofillMenu.shown.peek());

  // The exception lasts: a reload needs no second permission, and still shows the warning.
  tab->reload();
  ASSERT_TRUE(waitUntil([&] { return server.hits("/") == 2 && !tab->isLoading.peek(); }));
  pump();
  EXPECT_FALSE(tab->loadError.peek());
  EXPECT_EQ(iconOf(leadingIcon(pill)), symbolIconName("exclamationmark.triangle.fill"));

  // The same certificate from another port of the host is refused again, whatever the engine
  // let through, until the user lets it through there too.
  tab->load(otherPort.address("/"));
  ASSERT_TRUE(waitUntil([&] { return tab->loadError.peek().has_value(); }));
  pump();
  EXPECT_TRUE(tab->loadError.peek()->certificate);
  EXPECT_TRUE(view.get_mapped());
  EXPECT_EQ(iconOf(leadingIcon(pill)), symbolIconName("globe"));
  EXPECT_FALSE(tab->allowedCertificate.peek());
  tab->navigation.visitDespiteCertificate();
  ASSERT_TRUE(waitUntil([&] { return tab->title.peek() == "Another server"; }));
  ASSERT_TRUE(waitUntil([&] { return !tab->isLoading.peek(); }));
  pump();
  EXPECT_FALSE(tab->loadError.peek());
  EXPECT_EQ(iconOf(leadingIcon(pill)), symbolIconName("exclamationmark.triangle.fill"));
}

TEST(AddressPillTest, WithoutAPageThePillInvitesASearch) {
  SidebarHarness harness;
  auto& pill = harness.pill();
  harness.window().openNewTab();
  pump();
  EXPECT_EQ(iconOf(leadingIcon(pill)), symbolIconName("magnifyingglass"));
  EXPECT_EQ(hostLabel(pill).get_text(), "Ara veya adres gir");
  EXPECT_LT(hostLabel(pill).get_opacity(), 1);
  EXPECT_FALSE(reloadButton(pill).get_visible());
  pill.setHovering(true);
  pump();
  EXPECT_FALSE(copyButton(pill).get_visible());

  // No selected tab at all: the same, and a click still opens the command bar.
  harness.space().selectedTabID.set(std::nullopt);
  pump();
  EXPECT_EQ(hostLabel(pill).get_text(), "Ara veya adres gir");
  EXPECT_FALSE(reloadButton(pill).get_visible());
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
  ASSERT_TRUE(copyButton(pill).get_visible());
  testing::press(copyButton(pill));
  EXPECT_EQ(clipboardText(pill), "https://user@example.com:8443/p/a?q=1&r=2#frag");
  EXPECT_TRUE(showsCopied(pill));

  // Two copies a second apart: the first copy's reset ends the check mark 1.4 s after it.
  clock.advance(1000ms);
  ASSERT_TRUE(testing::press(copyButton(pill)));
  EXPECT_TRUE(showsCopied(pill));
  clock.advance(399ms);
  EXPECT_TRUE(showsCopied(pill));
  clock.advance(1ms);
  EXPECT_FALSE(showsCopied(pill));
  // A third copy now is ended by the second copy's reset, 1 s later.
  ASSERT_TRUE(testing::press(copyButton(pill)));
  EXPECT_TRUE(showsCopied(pill));
  clock.advance(999ms);
  EXPECT_TRUE(showsCopied(pill));
  clock.advance(1ms);
  EXPECT_FALSE(showsCopied(pill));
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
  auto& reload = reloadButton(harness.pill());
  EXPECT_EQ(reload.get_tooltip_text(), "Durdur");
  EXPECT_TRUE(ringDrawnAt(reload, 0.04));

  // The arrow's turn shows only while it spins: the animations are on for it.
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", TRUE, nullptr);
  const auto spinning = [&] {
    const double turn = drawnTurn(reload);
    return turn > 0 && turn < 360;
  };
  // Stopping turns nothing.
  testing::press(reload);
  bool turned = false;
  ASSERT_TRUE(waitUntil([&] {
    turned = turned || spinning();
    return !tab->isLoading.peek();
  }));
  pump();
  EXPECT_EQ(reload.get_tooltip_text(), "Yenile (Ctrl+R)");
  EXPECT_FALSE(turned || spinning());

  tab->load(harness.server().address("/fast"));
  ASSERT_TRUE(waitUntil([&] { return tab->title.peek() == "Fast" && !tab->isLoading.peek(); }));
  pump();
  const int hits = harness.server().hits("/fast");
  // Each reload spins the arrow a whole turn, back to where it stood.
  testing::press(reload);
  EXPECT_TRUE(waitUntil(spinning));
  EXPECT_TRUE(waitUntil([&] { return drawnTurn(reload) == 0; }));
  ASSERT_TRUE(waitUntil([&] { return harness.server().hits("/fast") == hits + 1; }));
  ASSERT_TRUE(waitUntil([&] {
    pump();
    return reload.get_tooltip_text() == "Yenile (Ctrl+R)";
  }));
  testing::press(reload);
  EXPECT_TRUE(waitUntil(spinning));
  EXPECT_TRUE(waitUntil([&] { return drawnTurn(reload) == 0; }));
  ASSERT_TRUE(waitUntil([&] { return harness.server().hits("/fast") == hits + 2; }));
  g_object_set(gtk_settings_get_default(), "gtk-enable-animations", FALSE, nullptr);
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
  EXPECT_EQ(reload.get_tooltip_text(), "Durdur");
  // A twelfth of the way round at least, from the top.
  EXPECT_TRUE(ringDrawnAt(reload, 0.04));
  EXPECT_FALSE(ringDrawnAt(reload, 0.25));
  tab->progress.set(0.5);
  pump();
  EXPECT_TRUE(ringDrawnAt(reload, 0.45));
  EXPECT_FALSE(ringDrawnAt(reload, 0.6));
  // Without a web view, stop does nothing and nothing breaks.
  EXPECT_TRUE(testing::press(reload));
  EXPECT_TRUE(tab->isLoading.peek());
  // Hovering lights the disc; the button keeps its tab until given another.
  reload.setHovering(true);
  pump();
  EXPECT_TRUE(testing::drawsGradient(GTK_WIDGET(reload.gobj())));
  reload.setTab(nullptr);
  pump();
  EXPECT_EQ(reload.get_tooltip_text(), "Yenile (Ctrl+R)");
  window.unset_child();
}

}  // namespace
}  // namespace zemblo
