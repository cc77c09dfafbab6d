// The settings file: where it lies, and loading and saving the field
// texts in its section "Data" and a position of several purchases in its
// section "Purchases". Qt Core only. Paths are the system's own
// bytes from end to end, so a path that is not valid UTF-8 still names the
// right file; only a message decodes one, for display.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>

#include "tallymint/failure.h"
#include "tallymint/fields.h"

namespace tallymint {

// A save that could not be written: "Unable to write to <path>", naming the
// file that could not be written. The error box adds the final full stop.
class ESettingsWriteError : public Failure {
 public:
  explicit ESettingsWriteError(const QByteArray& path);

 protected:
  ESettingsWriteError(std::string kind, std::string message);
};

// The largest settings file: a larger one is never read, so no file makes
// start-up or close slow or takes the memory. The texts take a few
// kilobytes; this leaves room for any file a person writes or keeps.
inline constexpr qint64 kLargestSettingsFile = qint64{16} << 20;

// A save over a file larger than kLargestSettingsFile, or one whose new
// content would be: "<path> is <size> bytes, larger than the 16 MiB a
// settings file may have: move it away", or "... would grow to <size>
// bytes, ...". The file stays as it is; once it is moved away, the next
// save writes a new one.
class ESettingsTooLarge : public ESettingsWriteError {
 public:
  ESettingsTooLarge(const QByteArray& path, qint64 size, bool grown);
};

// The running program's file as the kernel knows it (/proc/self/exe), byte
// for byte, links resolved; when the file was replaced or removed while the
// program runs, the path it was started from. Empty when unknown.
QByteArray RunningExecutablePath();

// The executable's extension with its dot ("" when the final path component
// has none); a dot in a folder name never counts, nor the leading dot of a
// hidden file's name. Only '/' ends a path component.
QByteArray ExecutableExtension(QByteArrayView exePath);

// The settings file beside the executable: the extension exchanged for
// ".ini", or ".ini" appended when there is none (or when it is ".ini"
// already), so it is never the executable itself.
QByteArray SettingsPathFor(QByteArrayView exePath, QByteArrayView extension);

// The longest text a field holds, in UTF-16 units as Qt counts them: a longer
// stored value is cut to it, and the window takes no more. A number never
// comes near it, while a field of megabytes would make every click and the
// idle caret lay the whole text out again.
inline constexpr qsizetype kLongestFieldText = 2047;

// The text a field gets when the file holds nothing for it: the field
// table's default (DefaultText), written with the current decimal separator
// so that the commands read it: "0.2" or, under a decimal comma, "0,2".
QString DefaultFieldText(Field field);

// One row of a holding's record as typed in the purchases window.
struct HoldingRowTexts {
  QString quantity;
  QString price;
  bool sameDay = false;  // same trading day as the row before; ignored for the first
  RowKind kind = RowKind::Buy;
  friend bool operator==(const HoldingRowTexts&, const HoldingRowTexts&) = default;
};
// The section [Purchases]: the holding's rows, the two inputs of "how many
// to buy" and the tax withheld from cash dividends.
struct PurchasesSection {
  QList<HoldingRowTexts> rows;
  QString nextPrice;      // key NextPrice
  QString targetAverage;  // key TargetAverage
  QString dividendTax{};  // key DividendTax
  friend bool operator==(const PurchasesSection&, const PurchasesSection&) = default;
};

// The settings file at one path, for one load or one save. The path must be
// absolute: a relative one loads the defaults and fails to save, so the
// settings never land in whatever the current folder is.
//
// A copy installed under one of the install prefixes (/usr/ and /opt/
// unless a test gives others), in a folder that the user may not write or
// that root owns, keeps each user's settings in that user's configuration
// folder, under tallymint/<the settings path>: root's too, so that root's
// run never rewrites the file that every user starts from. Loading reads
// that copy when there is one, else the administrator's defaults, and
// saving writes that copy: the first time with the keys alone, as the
// administrator's file may be large and stays the administrator's. Those are
// tallymint/tallymint.ini in the first system configuration folder that has one ($XDG_CONFIG_DIRS,
// else /etc/xdg), else a file beside the executable, where earlier releases read them. Everywhere
// else the file beside the executable is the only one, and a save that
// cannot write it fails.
//
// The configuration folder is $XDG_CONFIG_HOME, else $HOME/.config, taken
// from the environment's own bytes; a relative value counts as unset, as
// the XDG base-directory rules say. With neither, loading reads the
// administrator's defaults and saving fails.
//
// A link is followed only when the running user or root owns it: at the
// path itself, and for a per-user copy at every step from the
// configuration folder's tallymint/ down. Only regular files are read or
// written: another user's link, a FIFO or a device loads the defaults and
// fails to save, and so does a file larger than kLargestSettingsFile. A
// file in UTF-16 with a byte-order mark is read, and saved back in UTF-16.
class SettingsFile {
 public:
  explicit SettingsFile(QByteArray path);
  SettingsFile(QByteArray path, QList<QByteArray> installPrefixes);

  // Reads the keys of section "Data" in field order and hands each
  // to setField before the next is read. A stored value comes as stored up
  // to the field's limit, kLongestFieldText UTF-16 units, cut there at a
  // whole character, each byte that is not valid UTF-8 read as U+FFFD. A
  // missing key gives the field's default (DefaultFieldText), so a file
  // saved before a field existed keeps its results. A fresh start gives
  // each field its first-run text (FirstRunText) instead, which charges the
  // exchange's fees: when there is no settings file at all (for an
  // installed copy, neither the user's copy nor the administrator's
  // defaults, which count as a file), or the file has no section "Data",
  // which every save writes, so it holds no field's text. A file that
  // cannot be read (another user's link, no read permission, not a regular
  // file, too large, UTF-16 that does not convert back) counts as a file
  // and gives the defaults, as does a relative path. A file
  // that another copy is rewriting is read once the rewrite is done (after
  // one wait of files::kLockPatience at most, however often the file is
  // replaced). Never fails, not even out of memory, which gives the
  // defaults; never creates a file.
  void Load(const std::function<void(Field, const QString&)>& setField) const;

  // The same, and section "Purchases" into `purchases` before the first
  // call of setField: the holding's rows, one for each number k that one of
  // the keys Unit<k>, Price<k>, SameDay<k> (k >= 2) and Kind<k> has, in the
  // order of the numbers, whatever gaps lie between them; a single row
  // loads as one. Kind<k> is buy, sell, dividend, rights or free,
  // in any letter case; absent, or a kind this version does not know, it
  // is a purchase (buy), whose line a save keeps as written while the row
  // stays a purchase. A dividend has no quantity and free shares no price,
  // so those come empty; any other missing text is empty too, and
  // SameDay<k> holds only when its text is "1". NextPrice, TargetAverage
  // and DividendTax are empty when missing. The first line of a key counts;
  // texts come as stored, as those of "Data" do. No section, no file or no
  // memory gives an empty PurchasesSection.
  void Load(const std::function<void(Field, const QString&)>& setField,
            PurchasesSection& purchases) const;

  // Writes all the keys, each the field's text exactly; other sections,
  // keys and comments stay byte for byte. The file is replaced whole by
  // renaming, keeping exactly its mode, ACL and other extended attributes,
  // and its group; where a new file cannot stand for the old one (the folder
  // forbids new files, the file has other names, or it is another user's)
  // it is written in place. Either way a failed or killed save leaves the
  // whole previous texts or the whole new ones, as the next load reads them
  // (files::RewriteRegularFile); copies of the program that save the same
  // file take turns.
  // Every failure's cause goes to standard error as "tallymint: <path>:
  // <cause>".
  // Raises ESettingsWriteError when the file cannot be written completely,
  // including a file with no write bit (for root too), its cause written to
  // standard error, and ESettingsTooLarge for a file too large to load.
  void Save(const std::function<QString(Field)>& fieldText) const;

  // The same, and section "Purchases" holding exactly `purchases`: the
  // rows when there are two or more, or one that is not a purchase (one
  // purchase is section "Data"'s buy side), and each of NextPrice,
  // TargetAverage and DividendTax that is not empty. Each row writes the
  // keys that hold something of its kind: no Unit<k> for a dividend, no
  // Price<k> for free shares, Kind<k> only for a row that is not a
  // purchase, so a list of purchases alone is written as before kinds
  // existed. The rows go over those of the file in order, each key in the
  // line where it stands; rows beyond them follow the last, and rows the
  // list no longer has go with every line of theirs. A line that already
  // reads as what it would hold stays byte for byte, and so do the user's
  // own keys and comments, in their places, and a repeated key of a row
  // kept. A key that only restates its absence (SameDay<k> as 0, Kind<k> as
  // buy) is written where the file has it, and SameDay<k> for each new row,
  // unless that alone would take the file past kLargestSettingsFile: a
  // file that leaves them out never grows by them. A new section goes at
  // the end of the file. When there is nothing to hold, the section goes
  // whole unless lines of the user's own are left in it, so the file is
  // then byte for byte what Save(fieldText) writes on a file that never had
  // the section; Save(fieldText) is this with an empty PurchasesSection.
  void Save(const std::function<QString(Field)>& fieldText,
            const PurchasesSection& purchases) const;

 private:
  bool IsInstalledCopy() const;

  QByteArray path_;
  QList<QByteArray> installPrefixes_;
};

}  // namespace tallymint
