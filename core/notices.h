#pragma once
// The one-line notices (message boxes) the launcher shows: text, place and width; and the
// pages of the framed notices of several rows.

#include <string>
#include <string_view>

#include "console/console.h"
#include "core/file_names.h"

struct Notice {
  std::string_view text;
  int column;  // 0: centred on the screen's 80 columns
  int row;
  int width;  // 0: as wide as the text with a blank on either side
};

inline constexpr Notice kFarewellNotice{" BYE!", 35, 11, 1};
inline constexpr Notice kBatchFileNotice{"BHR.BAT created", 32, 10, 17};
inline constexpr Notice kNoConnectTypeNotice{"Choose a CONNECT TYPE", 0, 10, 0};
inline constexpr Notice kNoNumberNotice{"Type the number to call", 0, 10, 0};
// After the name of the PWAD chosen.
inline constexpr Notice kPwadAddedNotice{" added", 32, 8, 20};
// Before the name of the PWAD chosen when the list has no room for it whole; in the same place,
// the width following from the name.
inline constexpr Notice kPwadNoRoomNotice{"No room for ", 32, 8, 0};
// After an installation product's name; the width follows from the name.
inline constexpr Notice kProductPresentNotice{" already exists", 28, 10, 0};
inline constexpr Notice kProductCreatedNotice{" created", 32, 10, 0};
inline constexpr Notice kProductMissingNotice{" was not created", 27, 10, 0};

// A framed notice of many rows comes in pages of at most this many text rows: with its frame the
// box takes rows 1 to 24 and leaves the screen's last row, the title frame's bottom line, as it
// is (a write to its last cell would scroll the screen).
inline constexpr int kNoticePageRows = kScreenRows - 3;
// The last row of every page but the last of such a notice.
inline constexpr std::string_view kNoticeMoreText = "More: any key   Esc: close";

// The box width for text shown with notice n: its own, or the text with a blank either side.
constexpr int NoticeWidth(const Notice& n, std::string_view text) {
  return n.width != 0 ? n.width : static_cast<int>(text.size()) + 2;
}
// The column for a box of that width.
constexpr int NoticeColumn(const Notice& n, int width) {
  return n.column != 0 ? n.column : (80 - width) / 2 + 1;
}
