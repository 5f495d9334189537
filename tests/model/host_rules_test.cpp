#include "model/host_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zemblo {
namespace {

TEST(NormalizedHost, CanonicalHostOfUrlsAndTypedSites) {
  struct Case {
    std::string text;
    std::optional<std::string> host;
  };
  const std::vector<Case> cases = {
      {"example.com", "example.com"},
      {"Example.COM/Login?next=1", "example.com"},
      // Lower-casing comes before the "www." test.
      {"WWW.EXAMPLE.COM", "example.com"},
      {"HTTPS://WWW.Example.com/", "example.com"},
      // A bare site gets "https://" in front.
      {"www.example.com", "example.com"},
      {"https://www.example.com:8443/path?q=1#top", "example.com"},
      {"example.com:8080/x", "example.com"},
      {"localhost:3000", "localhost"},
      {"192.168.1.10:8080/admin", "192.168.1.10"},
      {"https://[::1]:8443/", "::1"},
      // User information never reaches the host.
      {"https://user:secret@accounts.example.com/", "accounts.example.com"},
      {"user:secret@example.com", "example.com"},
      {"user@example.com", "example.com"},
      // Trimming covers Unicode spaces and line separators.
      {"  \n\tHTTPS://Example.com/ \u2028\u00A0", "example.com"},
      {" \n\t\r\u3000 ", std::nullopt},
      {"", std::nullopt},
      // One leading "www." only, and only at the start.
      {"www.www.example.com", "www.example.com"},
      {"mail.www.example.com", "mail.www.example.com"},
      {"wwwexample.com", "wwwexample.com"},
      // "www." alone is no host: nothing could be saved for it or matched against it.
      {"www.", std::nullopt},
      {"https://www.", std::nullopt},
      {"https://WWW./login", std::nullopt},
      {"www", "www"},
      // Texts that yield no host even with "https://" in front.
      {"about:blank", std::nullopt},
      {"data:text/plain,hi", std::nullopt},
      {"/just/a/path", std::nullopt},
      {"?q=1", std::nullopt},
      {"[::1", std::nullopt},
      // Without a host of its own, a scheme reads as the host once "https://" is in front.
      {"file:///etc/hosts", "file"},
      {"https://", "https"},
      // The casing does not depend on the locale.
      {"WWW.ISTANBUL.COM", "istanbul.com"},
      // Escaped letters fold like plain ones; escapes keep upper-case hex.
      {"MÜLLER.de", "m%C3%BCller.de"},
      {"https://m%c3%9cller.de/", "m%C3%BCller.de"},
      {"http://a%2eb.COM", "a%2Eb.com"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("text: " + c.text);
    EXPECT_EQ(normalizedHost(c.text), c.host);
  }
  EXPECT_EQ(normalizedHost("MÜLLER.DE"), normalizedHost("https://www.müller.de/"));
}

TEST(HostsMatch, SiteAndSubdomainsInBothOrders) {
  struct Case {
    std::string a;
    std::string b;
    bool match;
  };
  const std::vector<Case> cases = {
      {"example.com", "example.com", true},
      {"example.com", "login.example.com", true},
      {"example.com", "a.b.login.example.com", true},
      {"example.co.uk", "co.uk", true},
      {"login.example.com", "mail.example.com", false},
      // The suffix must begin with a dot.
      {"example.com", "badexample.com", false},
      {"ample.com", "example.com", false},
      // A host without a dot matches only itself.
      {"com", "example.com", false},
      {"localhost", "my.localhost", false},
      {"localhost", "localhost", true},
      {"", "", true},
      {"", "example.com", false},
      // Equal lengths match only when equal.
      {"example.com", "example.org", false},
      {"a.example.com", "b.example.com", false},
      {"ü.example.com", "example.com", true},
      {"ü.example.com", "x.example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(hostsMatch(c.a, c.b), c.match);
    EXPECT_EQ(hostsMatch(c.b, c.a), c.match);
  }
}

TEST(HostsMatch, NormalizedPageAndStoredHosts) {
  const std::string stored = *normalizedHost("https://WWW.Example.com/login");
  EXPECT_TRUE(hostsMatch(stored, *normalizedHost("https://accounts.example.com:443/signin")));
  EXPECT_TRUE(hostsMatch(stored, *normalizedHost("example.com")));
  EXPECT_FALSE(hostsMatch(stored, *normalizedHost("https://notexample.com/")));
}

}  // namespace
}  // namespace zemblo
