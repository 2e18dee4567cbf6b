#pragma once
#include <cstdint>
#include <string>

// The developer tools as commands: they read and write the same stored data as the game.
namespace app::dev {

// Prints the decrypted profile as JSON (a new profile if none is stored). Returns an exit code.
int profileDump();
// Erases every stored preference, the profile with it.
int eraseAll();
// Adds gold to the profile and saves it.
int addGold(int64_t amount);
// Prints the analytics events the desktop services stored, one a line, oldest first.
int printAnalytics();
// Lays out a text of the language table (or `text`) in a language and prints the font chain,
// the lines and each line's glyph runs (face, glyph ids, clusters, pen positions).
int textSample(const std::string& language, const std::string& key, const std::string& text,
               float width, float fontSize);

}  // namespace app::dev
