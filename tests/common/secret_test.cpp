#include "common/secret.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

namespace tolvern {
namespace {

// A text short enough for the string object to keep inside itself.
const std::string kShortText = "Zq3xW7kP2mV9rT5";

// After each life, the bytes of the object itself (it lies in a buffer of
// the test's) hold no character of the short text: not where a short string
// keeps its characters, not behind the heap pointer of one that grew.
TEST(SecretString, LeavesNoCharacterInsideTheObject) {
  struct Life {
    const char* what;
    std::function<void(SecretString&)> live;
  };
  const Life lives[] = {
      {"kept short", [](SecretString&) {}},
      {"grown past its in-object buffer", [](SecretString& text) { text.append(40, '.'); }},
      {"assigned a longer text", [](SecretString& text) { text = SecretString(40, '.'); }},
      {"emptied", [](SecretString& text) { text.clear(); }},
      {"moved from", [](SecretString& text) { SecretString taken = std::move(text); }},
  };
  for (const Life& life : lives) {
    alignas(SecretString) unsigned char storage[sizeof(SecretString)];
    auto* text = new (storage) SecretString(kShortText.begin(), kShortText.end());
    life.live(*text);
    text->~SecretString();
    // Any four characters in a row: the object's own pointer may share a byte or two.
    const std::string left(std::begin(storage), std::end(storage));
    for (std::size_t at = 0; at + 4 <= kShortText.size(); ++at) {
      EXPECT_EQ(left.find(kShortText.substr(at, 4)), std::string::npos)
          << life.what << ": \"" << kShortText.substr(at, 4) << "\" is left";
    }
  }
}

}  // namespace
}  // namespace tolvern
