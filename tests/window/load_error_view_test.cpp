#include "window/load_error_view.h"
#include "support/find_window.h"

#include <gtest/gtest.h>

#include "model/browser_tab.h"
#include "model/localization.h"
#include "platform/gobject_ref.h"
#include "support/interface_language.h"
#include "widgets/symbol_icons.h"
#include "window/window_harness.h"

namespace zemblo {
namespace {

using namespace std::chrono_literals;
using testing::pump;
using testing::TestServer;
using testing::waitUntil;
using testing::WebHarness;
using testing::WindowHarness;

class LoadErrorViewTest : public ::testing::Test {
 protected:
  LoadErrorViewTest() {
    L10n::setEnglish(false);
    window.set_default_size(900, 700);
    window.set_child(view);
    window.present();
  }
  ~LoadErrorViewTest() override {
    window.unset_child();
    L10n::setEnglish(false);
  }

  std::shared_ptr<BrowserTab> failed(const std::string& message, const char* url) {
    auto tab = std::make_shared<BrowserTab>();
    tab->loadError.set(
        BrowserTab::LoadError{message, url ? Url::parse(url) : std::optional<Url>()});
    view.setTab(tab);
    pump();
    return tab;
  }

  const bool gtkReady = (testing::initializeGtkWithoutAnimations(), true);
  Gtk::Window window;
  LoadErrorView view;
};

TEST_F(LoadErrorViewTest, ShowsTitleMessageHostAndRetryOnlyWhileThereIsAnError) {
  view.setTab(std::make_shared<BrowserTab>());
  EXPECT_FALSE(view.get_visible());

  auto tab = failed("Could not connect: Connection refused", "https://www.example.com:8443/a?b");
  EXPECT_TRUE(view.get_visible());
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "title").get_text().raw(),
            "Bu sayfaya ulaşılamadı");
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "message").get_text().raw(),
            "Sayfa yüklenirken bir sorun oluştu.");
  EXPECT_TRUE(testing::partWithClass<Gtk::Label>(view, "host").get_visible());
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "host").get_text().raw(), "www.example.com");
  EXPECT_EQ(testing::partWithClass<Gtk::Button>(view, "retry").get_label().raw(), "Tekrar Dene");
  // The network symbol with an exclamation mark, never the theme's one with a question mark.
  const std::string icon = testing::widgetNamed<Gtk::Image>(view, "LoadErrorIcon").get_icon_name();
  EXPECT_EQ(icon, symbolIconName("wifi.exclamationmark"));
  EXPECT_NE(icon, "network-wireless-no-route-symbolic");

  // A new failure replaces the texts; clearing the error removes the view.
  tab->loadError.set(BrowserTab::LoadError{.message = "Socket I/O timed out",
                                           .url = Url::parse("http://other.test/"),
                                           .cause = BrowserTab::FailureCause::timedOut});
  pump();
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "message").get_text().raw(),
            "Sunucu zamanında yanıt vermedi. Biraz sonra tekrar dene.");
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "host").get_text().raw(), "other.test");
  tab->loadError.set(std::nullopt);
  pump();
  EXPECT_FALSE(view.get_visible());
}

TEST_F(LoadErrorViewTest, LeavesOutTheHostLineWithoutAHost) {
  failed("No address", nullptr);
  EXPECT_TRUE(view.get_visible());
  EXPECT_FALSE(testing::partWithClass<Gtk::Label>(view, "host").get_visible());
  failed("A file", "file:///tmp/missing.html");
  EXPECT_FALSE(testing::partWithClass<Gtk::Label>(view, "host").get_visible());
}

TEST_F(LoadErrorViewTest, TranslatesOnlyItsOwnTexts) {
  L10n::setEnglish(true);
  auto tab = failed("<b>Bağlantı reddedildi</b>", "http://127.0.0.1:1/");
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "title").get_text().raw(),
            "Can't reach this page");
  EXPECT_EQ(testing::partWithClass<Gtk::Button>(view, "retry").get_label().raw(), "Try Again");
  // The engine's message is shown as it came, never as markup, and only under the details.
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "message").get_text().raw(),
            "Something went wrong while loading the page.");
  auto& engineWords = testing::partWithClass<Gtk::Label>(view, "engine-message");
  EXPECT_FALSE(engineWords.is_drawable());
  view.toggleDetails();
  pump();
  EXPECT_TRUE(engineWords.is_drawable());
  EXPECT_EQ(engineWords.get_text().raw(), "<b>Bağlantı reddedildi</b>");
  EXPECT_FALSE(engineWords.get_use_markup());
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "host").get_text().raw(), "127.0.0.1");

  // A page made from a sent form asks before sending it again, and names the form's host.
  tab->loadError.set(
      BrowserTab::LoadError{{}, Url::parse("https://shop.example/pay"), std::nullopt, true});
  pump();
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "title").get_text().raw(),
            "This page was made from the form you sent. Send it again?");
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "host").get_text().raw(), "shop.example");
}

TEST_F(LoadErrorViewTest, WrapsTheEnginesLongWordsIntoCentredLinesOfAtMost380Points) {
  std::string message;
  for (int i = 0; i < 30; ++i) message += "The connection to the server was lost. ";
  failed(message, "http://example.com/");
  view.toggleDetails();
  pump();
  auto& engineWords = testing::partWithClass<Gtk::Label>(view, "engine-message");
  const int width = engineWords.get_width();
  EXPECT_GT(width, 200);
  EXPECT_LE(width, LoadErrorView::kMessageMaxWidth);
  EXPECT_GT(engineWords.get_height(), 3 * 16);  // several lines
  EXPECT_EQ(engineWords.get_justify(), Gtk::Justification::CENTER);
}

// A server that answers every connection at once in plain text, as one that speaks no TLS does.
struct PlainTextListener {
  PlainTextListener() {
    port = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service.get()), nullptr, nullptr);
    const auto answer = +[](GSocketService*, GSocketConnection* connection, GObject*, gpointer) {
      constexpr std::string_view kReply = "HTTP/1.1 400 Bad Request\r\n\r\n";
      g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(connection)),
                                kReply.data(), kReply.size(), nullptr, nullptr, nullptr);
      return g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    };
    g_signal_connect(service.get(), "incoming", G_CALLBACK(answer), nullptr);
  }
  GObjectRef<GSocketService> service = GObjectRef<GSocketService>::adopt(g_socket_service_new());
  int port = 0;
};

TEST(LoadErrorInWindowTest, ARefusedConnectionShowsTheErrorPageAndRetryLoadsAgain) {
  TestServer server;
  server.page("/back", "<title>Back</title><p>The server is back.</p>");
  WindowHarness harness;
  L10n::setEnglish(false);
  auto tab = harness.open(testing::refusedURL());
  ASSERT_TRUE(waitUntil([&] { return tab->loadError.peek().has_value(); }));
  pump();
  auto& view = testing::widgetNamed<LoadErrorView>(harness.content(), "LoadErrorView");
  ASSERT_TRUE(view.get_visible());
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "title").get_text().raw(),
            localized("Bu sayfaya ulaşılamadı"));
  EXPECT_FALSE(testing::partWithClass<Gtk::Label>(view, "message").get_text().empty());
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "host").get_text().raw(), "127.0.0.1");
  // It covers the whole card, under the loading bar and the find bar.
  const auto card = harness.bounds(harness.content());
  const auto page = harness.bounds(view);
  EXPECT_EQ(page.width, card.width);
  EXPECT_EQ(page.height, card.height);
  EXPECT_EQ(view.get_next_sibling(), &testing::widgetNamed(harness.content(), "ProgressLine"));
  WindowHarness::screenshot("load-error");

  // The engine's common failures in the browser's words, in either language; the engine's own
  // words only behind the details.
  TestServer answers;
  answers.route("/loop", {.body = "", .headers = {{"Location", "/loop"}}, .status = 302});
  answers.route("/hang-up", {.hangUp = true});
  PlainTextListener plainText;
  const std::pair<std::string, const char*> failures[] = {
      {testing::refusedURL(),
       "Sunucu bağlantıyı reddetti. Site kapalı olabilir ya da başka bir bağlantı noktasında "
       "çalışıyor olabilir."},
      {"http://nothere.invalid/",
       "Bu adreste bir sunucu bulunamadı. Adresin doğru yazıldığından emin ol."},
      {answers.url("/loop"),
       "Bu sayfa çok fazla yönlendirme yaptı. Sitenin çerezlerini silmek işe yarayabilir."},
      {answers.url("/hang-up"), "Sunucuyla bağlantı yarıda kesildi. Tekrar dene."},
      {"https://127.0.0.1:" + std::to_string(plainText.port) + "/",
       "Bu siteyle güvenli bir bağlantı kurulamadı."},
  };
  auto& details = testing::partWithClass<Gtk::Button>(view, "details");
  auto& engineWords = testing::partWithClass<Gtk::Label>(view, "engine-message");
  auto& message = testing::partWithClass<Gtk::Label>(view, "message");
  for (const bool english : {false, true}) {
    testing::InterfaceLanguage language(english);
    for (const auto& [address, words] : failures) {
      tab->load(*Url::parse(address));
      // A name is looked up by the machine's name server, which takes its own time to say no.
      ASSERT_TRUE(waitUntil([&] { return tab->loadError.peek().has_value(); }, 30s)) << address;
      pump();
      const std::string engine = tab->loadError.peek()->message;
      EXPECT_EQ(message.get_text().raw(), localized(words)) << address << ": " << engine;
      EXPECT_TRUE(!english || localized(words) != words) << "untranslated: " << words;
      EXPECT_FALSE(engineWords.is_drawable());
      details.activate();
      EXPECT_TRUE(waitUntil([&] { return engineWords.is_drawable(); }));
      EXPECT_EQ(engineWords.get_text().raw(), engine);
      details.activate();
      EXPECT_TRUE(waitUntil([&] { return !engineWords.is_drawable(); }));
    }
  }

  // Retrying an address that answers now shows the page again.
  tab->loadError.set(BrowserTab::LoadError{"gone", server.address("/back")});
  pump();
  testing::partWithClass<Gtk::Button>(view, "retry").activate();
  ASSERT_TRUE(WebHarness::waitForPage(*tab, "Back"));
  pump();
  EXPECT_FALSE(view.get_visible());
  EXPECT_EQ(tab->url.peek(), server.address("/back"));
  L10n::setEnglish(false);
}

// A certificate that names another host (and that no authority signed), valid until 2126.
constexpr const char* kAnotherHostsCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBlzCCAT6gAwIBAgIUWcSzBiqZM11YG2fEPR6jNi6jBhUwCgYIKoZIzj0EAwIw
FTETMBEGA1UEAwwKcm91dGVyLmxhbjAgFw0yNjEyMDgyMjAxMTJaGA8yMTI2MTEx
NDIyMDExMlowFTETMBEGA1UEAwwKcm91dGVyLmxhbjBZMBMGByqGSM49AgEGCCqG
SM49AwEHA0IABO7FKqNBJHOiRdUIS9OVWtv+JJkdvHfDrUzWRYvrNzD7l6y/Rk72
g/kUOs3lyhNwN4X6xKeHIXgSHdqHwk+YyIqjajBoMB0GA1UdDgQWBBS2tV5t1y+4
B6rLI5un5UmKPNBZHzAfBgNVHSMEGDAWgBS2tV5t1y+4B6rLI5un5UmKPNBZHzAP
BgNVHRMBAf8EBTADAQH/MBUGA1UdEQQOMAyCCnJvdXRlci5sYW4wCgYIKoZIzj0E
AwIDRwAwRAIgUToRlRowG8sLAi1+D2lVrGBmp9hNfnMzAviQpcP0DAACIHLxnRdL
L3qFURtnFu7a8ymBBaA72BQM2qoBpFAIstKE
-----END CERTIFICATE-----
-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgJn2zOjKhLolL3L/1
vBp1FTdIZ10WGxtGxfUJXbvpT/ShRANCAATuxSqjQSRzokXVCEvTlVrb/iSZHbx3
w61M1kWL6zcw+5esv0ZO9oP5FDrN5coTcDeF+sSnhyF4Eh3ah8JPmMiK
-----END PRIVATE KEY-----
)";

TEST(LoadErrorInWindowTest, ACertificateOfAnotherHostIsNamedForEachOfItsFaultsInEitherLanguage) {
  GError* error = nullptr;
  const auto certificate = GObjectRef<GTlsCertificate>::adopt(
      g_tls_certificate_new_from_pem(kAnotherHostsCertificate, -1, &error));
  ASSERT_TRUE(certificate) << error->message;
  TestServer server(certificate.get());
  server.route("/", {"<title>Router</title>", "text/html", {{"Connection", "close"}}});
  WindowHarness harness;
  testing::InterfaceLanguage english(true);
  auto tab = harness.open(server.url("/"));
  ASSERT_TRUE(waitUntil([&] { return tab->loadError.peek().has_value(); }));
  pump();
  auto& view = testing::widgetNamed<LoadErrorView>(harness.content(), "LoadErrorView");
  EXPECT_EQ(testing::partWithClass<Gtk::Label>(view, "title").get_text().raw(),
            "This site's certificate is not trusted");
  const std::string message = testing::partWithClass<Gtk::Label>(view, "message").get_text();
  EXPECT_NE(message.find("issued for another site's name"), std::string::npos) << message;
  EXPECT_NE(message.find("self-signed or its issuer is unknown"), std::string::npos) << message;
  EXPECT_EQ(testing::partWithClass<Gtk::Button>(view, "details").get_label().raw(), "Details");
  EXPECT_EQ(server.hits("/"), 0);
}

}  // namespace
}  // namespace zemblo
