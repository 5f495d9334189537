#include "platform/url.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace zemblo {
namespace {

using namespace std::string_literals;
using Text = std::optional<std::string>;

struct ParseCase {
  std::string input;
  Text encoded = std::nullopt;  // when the parser has to escape characters of the input
  Text scheme = std::nullopt;
  Text user = std::nullopt;
  Text password = std::nullopt;
  Text host = std::nullopt;
  std::optional<int> port = std::nullopt;
  std::string path = "";
  Text query = std::nullopt;
  Text fragment = std::nullopt;
};

const std::vector<ParseCase>& parseCases() {
  static const std::vector<ParseCase> cases = {
      // Absolute URLs keep every character as typed.
      {.input = "https://example.com", .scheme = "https", .host = "example.com"},
      {.input = "HTTPS://Example.COM/Path",
       .scheme = "HTTPS",
       .host = "Example.COM",
       .path = "/Path"},
      {.input = "http://example.com:80/",
       .scheme = "http",
       .host = "example.com",
       .port = 80,
       .path = "/"},
      {.input = "HTTP://EXAMPLE.COM:0080", .scheme = "HTTP", .host = "EXAMPLE.COM", .port = 80},
      {.input = "http://example.com:/x", .scheme = "http", .host = "example.com", .path = "/x"},
      {.input = "http://example.com?x", .scheme = "http", .host = "example.com", .query = "x"},
      {.input = "https://example.com/?a=1&b=2?c#x#y",
       .encoded = "https://example.com/?a=1&b=2?c#x%23y",
       .scheme = "https",
       .host = "example.com",
       .path = "/",
       .query = "a=1&b=2?c",
       .fragment = "x%23y"},
      {.input = "http://example.com/path;p=1/x.tar.gz",
       .scheme = "http",
       .host = "example.com",
       .path = "/path;p=1/x.tar.gz"},
      {.input = "javascript:alert(1)", .scheme = "javascript", .path = "alert(1)"},
      {.input = "http:", .scheme = "http"},
      // User information: the last "@" ends it, the first ":" splits it.
      {.input = "https://user:pa:ss@accounts.example.com/",
       .scheme = "https",
       .user = "user",
       .password = "pa:ss",
       .host = "accounts.example.com",
       .path = "/"},
      {.input = "https://a@b@example.com",
       .encoded = "https://a%40b@example.com",
       .scheme = "https",
       .user = "a%40b",
       .host = "example.com"},
      {.input = "ftp://anon@ftp.example.org",
       .scheme = "ftp",
       .user = "anon",
       .host = "ftp.example.org"},
      {.input = "https://user name:p w@example.com/",
       .encoded = "https://user%20name:p%20w@example.com/",
       .scheme = "https",
       .user = "user%20name",
       .password = "p%20w",
       .host = "example.com",
       .path = "/"},
      // IP literals: the host comes without brackets; a bare zone delimiter gets escaped.
      {.input = "http://[::1]:8080/x", .scheme = "http", .host = "::1", .port = 8080, .path = "/x"},
      {.input = "http://[::1]", .scheme = "http", .host = "::1"},
      {.input = "http://[::1]:", .scheme = "http", .host = "::1"},
      {.input = "http://[fe80::1%25en0]/", .scheme = "http", .host = "fe80::1%25en0", .path = "/"},
      {.input = "http://[fe80::1%en0]/",
       .encoded = "http://[fe80::1%25en0]/",
       .scheme = "http",
       .host = "fe80::1%25en0",
       .path = "/"},
      // An empty host counts as none.
      {.input = "file:///Users/me/a%20b.txt", .scheme = "file", .path = "/Users/me/a%20b.txt"},
      {.input = "file://localhost/etc", .scheme = "file", .host = "localhost", .path = "/etc"},
      {.input = "http://", .scheme = "http"},
      {.input = "https://user@/x", .scheme = "https", .user = "user", .path = "/x"},
      {.input = "about:blank", .scheme = "about", .path = "blank"},
      {.input = "data:text/html,<b>hi</b>",
       .encoded = "data:text/html,%3Cb%3Ehi%3C/b%3E",
       .scheme = "data",
       .path = "text/html,%3Cb%3Ehi%3C/b%3E"},
      {.input = "mailto:someone@example.com", .scheme = "mailto", .path = "someone@example.com"},
      {.input = "tel:+1 555", .encoded = "tel:+1%20555", .scheme = "tel", .path = "+1%20555"},
      // Relative references.
      {.input = "example.com", .path = "example.com"},
      {.input = "null/favicon.ico", .path = "null/favicon.ico"},
      {.input = "example.com/search?q=a b#top",
       .encoded = "example.com/search?q=a%20b#top",
       .path = "example.com/search",
       .query = "q=a%20b",
       .fragment = "top"},
      {.input = "localhost:8080/path", .scheme = "localhost", .path = "8080/path"},
      {.input = "//cdn.example.com/lib.js", .host = "cdn.example.com", .path = "/lib.js"},
      {.input = "/absolute/path", .path = "/absolute/path"},
      {.input = "?only=query", .query = "only=query"},
      {.input = "#frag", .fragment = "frag"},
      {.input = "a@b:c", .path = "a@b:c"},
      // Once escaped, "[a]" would no longer stop the scheme scan, so the ":" is escaped too.
      {.input = "[a]:b", .encoded = "%5Ba%5D%3Ab", .path = "%5Ba%5D%3Ab"},
      {.input = ":a b", .encoded = "%3Aa%20b", .path = "%3Aa%20b"},
      // Characters a component may not hold are escaped; existing escapes stay.
      {.input = "https://müller.de/straße",
       .encoded = "https://m%C3%BCller.de/stra%C3%9Fe",
       .scheme = "https",
       .host = "m%C3%BCller.de",
       .path = "/stra%C3%9Fe"},
      {.input = "https://example.com/ä?ö#ü",
       .encoded = "https://example.com/%C3%A4?%C3%B6#%C3%BC",
       .scheme = "https",
       .host = "example.com",
       .path = "/%C3%A4",
       .query = "%C3%B6",
       .fragment = "%C3%BC"},
      {.input = "https://example.com/a b\"<>\\^`{|}",
       .encoded = "https://example.com/a%20b%22%3C%3E%5C%5E%60%7B%7C%7D",
       .scheme = "https",
       .host = "example.com",
       .path = "/a%20b%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {.input = "https://example.com/t\tb\x7f\0z"s,
       .encoded = "https://example.com/t%09b%7F%00z",
       .scheme = "https",
       .host = "example.com",
       .path = "/t%09b%7F%00z"},
      {.input = "https://example.com/100%",
       .encoded = "https://example.com/100%25",
       .scheme = "https",
       .host = "example.com",
       .path = "/100%25"},
      {.input = "https://example.com/%7euser/%zz/%4",
       .encoded = "https://example.com/%7euser/%25zz/%254",
       .scheme = "https",
       .host = "example.com",
       .path = "/%7euser/%25zz/%254"},
      {.input = "https://exa mple.com/",
       .encoded = "https://exa%20mple.com/",
       .scheme = "https",
       .host = "exa%20mple.com",
       .path = "/"},
  };
  return cases;
}

// What stands before the "@" of the authority ("//" up to the path, query or fragment).
Text userInfoOf(const std::string& text) {
  const size_t slashes = text.find("//");
  if (slashes == std::string::npos) return std::nullopt;
  const size_t end = text.find_first_of("/?#", slashes + 2);
  const std::string authority =
      text.substr(slashes + 2, end == std::string::npos ? end : end - slashes - 2);
  const size_t at = authority.rfind('@');
  if (at == std::string::npos) return std::nullopt;
  return authority.substr(0, at);
}

// What follows the first "#", the only place the text of a Url holds one unescaped.
Text fragmentOf(const std::string& text) {
  const size_t hash = text.find('#');
  if (hash == std::string::npos) return std::nullopt;
  return text.substr(hash + 1);
}

void expectComponents(const Url& url, const ParseCase& expected) {
  EXPECT_EQ(url.str(), expected.encoded.value_or(expected.input));
  EXPECT_EQ(url.scheme(), expected.scheme);
  EXPECT_EQ(url.host(), expected.host);
  EXPECT_EQ(url.port(), expected.port);
  EXPECT_EQ(url.path(), expected.path);
  EXPECT_EQ(url.query(), expected.query);
  // User information and the fragment, where the text of the Url holds them.
  const std::optional<std::string> userInfo =
      expected.user ? std::optional(*expected.user +
                                    (expected.password ? ":" + *expected.password : std::string()))
                    : std::nullopt;
  EXPECT_EQ(userInfoOf(url.str()), userInfo);
  EXPECT_EQ(fragmentOf(url.str()), expected.fragment);
}

TEST(UrlParse, ComponentsOfEachInput) {
  for (const ParseCase& c : parseCases()) {
    SCOPED_TRACE("input: " + c.input);
    const std::optional<Url> url = Url::parse(c.input);
    ASSERT_TRUE(url.has_value());
    expectComponents(*url, c);
  }
}

TEST(UrlParse, StructurallyBrokenTextIsRejected) {
  const std::vector<std::string> broken = {"",
                                           "1http://example.com",
                                           "a b:c",
                                           "192.168.0.1:8080/admin",
                                           "http://example.com:8a/",
                                           "http://example.com:-1/",
                                           "http://example.com:99999999999/",
                                           "http://[::1/",
                                           "http://[::1]x/",
                                           "http://a]b/",
                                           "http://a[b]/",
                                           "http://[::1 ]/"};
  for (const std::string& text : broken) {
    EXPECT_EQ(Url::parse(text), std::nullopt) << text;
  }
}

// A stored URL must come back as the same value after a save and reload.
TEST(UrlParse, ParsedTextParsesBackToTheSameUrl) {
  for (const ParseCase& c : parseCases()) {
    SCOPED_TRACE("input: " + c.input);
    const std::optional<Url> url = Url::parse(c.input);
    ASSERT_TRUE(url.has_value());
    const std::optional<Url> again = Url::parse(url->str());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, *url);
    expectComponents(*again, c);
  }
}

TEST(UrlParse, EqualityAndHashingFollowTheText) {
  const Url lower = *Url::parse("http://example.com/");
  const Url upper = *Url::parse("HTTP://example.com/");
  EXPECT_EQ(lower, *Url::parse("http://example.com/"));
  EXPECT_NE(lower, upper);
  EXPECT_NE(lower, *Url::parse("http://example.com"));  // a trailing slash is a different URL
  EXPECT_EQ(*Url::parse("https://a b"), *Url::parse("https://a%20b"));

  const std::unordered_set<Url> set = {lower, upper, *Url::parse("http://example.com/")};
  EXPECT_EQ(set.size(), 2u);
}

TEST(UrlParse, HttpOrHttpsInAnyCase) {
  EXPECT_TRUE(Url::parse("HTTPS://example.com")->isHttpOrHttps());
  EXPECT_TRUE(Url::parse("http:")->isHttpOrHttps());
  EXPECT_FALSE(Url::parse("httpx://example.com")->isHttpOrHttps());
  EXPECT_FALSE(Url::parse("ftp://example.com")->isHttpOrHttps());
  EXPECT_FALSE(Url::parse("example.com")->isHttpOrHttps());
}

TEST(UrlPathComponents, LastComponent) {
  struct Case {
    std::string url;
    std::string last;
  };
  const std::vector<Case> cases = {
      {"https://example.com", ""},
      {"https://example.com/", "/"},
      {"https://example.com//", "/"},
      {"https://example.com/dir/", "dir"},
      {"https://example.com/a//dir//", "dir"},
      {"https://example.com/a/b/file.tar.gz?x=1#y", "file.tar.gz"},
      {"https://example.com/a%20b.pdf", "a b.pdf"},
      {"https://example.com/x/rapor%C3%A7.PDF", "raporç.PDF"},
      {"https://example.com/a%2Fb.txt", "b.txt"},
      {"https://example.com/%FF.bin", "%FF.bin"},  // not UTF-8: left encoded
      {"https://example.com/.bashrc", ".bashrc"},
      {"https://example.com/archive.", "archive."},
      {"https://example.com/..odd", "..odd"},
      {"https://example.com/name.ex%20t", "name.ex t"},
      {"https://example.com/evil.%E2%80%AEexe", "evil.\u202Eexe"},
      {"null/favicon.ico", "favicon.ico"},
      {"about:blank", "blank"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const Url url = *Url::parse(c.url);
    EXPECT_EQ(url.lastPathComponent(), c.last);
  }
}

TEST(UrlEncoding, PercentDecoded) {
  EXPECT_EQ(percentDecoded(""), "");
  EXPECT_EQ(percentDecoded("a%20b+c"), "a b+c");
  EXPECT_EQ(percentDecoded("%c3%bc%C3%9F"), "üß");
  EXPECT_EQ(percentDecoded("%"), std::nullopt);
  EXPECT_EQ(percentDecoded("%2"), std::nullopt);
  EXPECT_EQ(percentDecoded("%zz"), std::nullopt);
  EXPECT_EQ(percentDecoded("%FF"), std::nullopt);
}

TEST(UrlEncoding, QueryValueEscapesEverythingThatCouldSplitTheItem) {
  EXPECT_EQ(percentEncodeQueryValue("c++"), "c%2B%2B");
  EXPECT_EQ(percentEncodeQueryValue("a b"), "a%20b");
  EXPECT_EQ(percentEncodeQueryValue("&=#%"), "%26%3D%23%25");
  EXPECT_EQ(percentEncodeQueryValue("\"<>[]\\"), "%22%3C%3E%5B%5D%5C");
  EXPECT_EQ(percentEncodeQueryValue("ünlü şarkı"), "%C3%BCnl%C3%BC%20%C5%9Fark%C4%B1");
  EXPECT_EQ(percentEncodeQueryValue("a-b_c.d~e!$'()*,;:@/?"), "a-b_c.d~e!$'()*,;:@/?");
  EXPECT_EQ(percentEncodeQueryValue("%41"), "%2541");

  const std::optional<Url> search =
      Url::parse("https://search.example/search?q=" + percentEncodeQueryValue("c++ & go #1"));
  ASSERT_TRUE(search.has_value());
  EXPECT_EQ(search->query(), "q=c%2B%2B%20%26%20go%20%231");
  EXPECT_EQ(search->str().find('#'), std::string::npos);
}

}  // namespace
}  // namespace zemblo
