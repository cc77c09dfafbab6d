// The settings file's bytes on disk, through the system calls themselves
// where Qt's file classes cannot give the guarantee: no link of another user
// followed, nothing opened but regular files (a FIFO would block, a device
// never end), every byte of a write checked, and the old file left whole
// whenever the new one cannot be written completely. Paths are the native
// bytes, so a name that is not valid UTF-8 is opened by its own bytes.
//
// By role: trusted_path.cpp walks a path, read_file.cpp reads,
// rewrite_file.cpp opens and locks the file found at a path and chooses
// between replace_whole.cpp and write_in_place.cpp; save_lock.h is the
// program's own lock on a save, journal.h the journal of a save in place;
// file_basics.h wraps the system calls that they share.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <chrono>
#include <functional>
#include <optional>

namespace tallymint::files {

// When a load or a save stops waiting for the file's lock.
using Deadline = std::chrono::steady_clock::time_point;

// Another copy's save holds the file's lock for a moment. Anyone who may
// read the file may lock it too, so a lock held longer is taken for a stuck
// or hostile one and passed by: the window must not freeze, nor a close
// lose its texts, over it. One wait this long covers a whole load or save,
// however often the file is replaced meanwhile.
inline constexpr std::chrono::seconds kLockPatience{1};

// The folder that holds path: "/" for "/name", "" for a bare name.
QByteArray FolderOf(QByteArrayView path);

// The last name in path, after its last slash.
QByteArray NameOf(QByteArrayView path);

// name below folder, with one slash between them however many folder ends
// with.
QByteArray Joined(QByteArrayView folder, QByteArrayView name);

// The target of a symbolic link, byte for byte; empty when path is no link.
QByteArray ReadLink(const QByteArray& path);

// Whether both paths name the same file, links followed.
bool IsSameFile(const QByteArray& a, const QByteArray& b);

// Whether root owns what is at path, links followed.
bool IsOwnedByRoot(const QByteArray& path);

// Whether the running user may create files in folder.
bool MayWriteFolder(const QByteArray& folder);

// Creates folder and the folders above it that are missing, each private to
// the running user, following whatever links the path holds; true when
// folder is there afterwards.
bool MakeFolders(const QByteArray& folder);

// What a path below a folder leads to.
struct Resolved {
  enum class Kind {
    Refused,  // another user's link on the way, a chain that does not end,
              // something other than a folder where one must be, or a
              // folder that could not be made
    Absent,   // nothing there yet: path is where the file would be
    Present,  // path is what is there, no link at its end
  };
  Kind kind = Kind::Refused;
  QByteArray path;   // Refused: where the walk stopped
  QByteArray cause;  // Refused: why, for a message
};

// Where `below`, a relative path, leads from the folder `base`, taken one
// name at a time. A link on the way, whether a folder or the file, and
// every link its target passes through, is followed only when the running
// user or root owns it, so no other user chooses which file is read or
// rewritten, nor where a folder of ours leads. This is stricter than the
// kernel's protection of links in shared folders, which applies only in
// world-writable sticky folders and also trusts the folder's owner. The base itself is taken as it
// stands. With makeFolders the missing folders on the way are made, each private to the running
// user.
Resolved ResolveTrusted(const QByteArray& base, QByteArrayView below, bool makeFolders);

// The content of the regular file at path, which must not be a link;
// nullopt when there is none, it cannot be read, it is something else, or
// it holds more than `largest` bytes (told by its size before any byte is
// read, and never more than that read; standard error names the file). The
// read waits for a rewrite in progress to end, through the file's lock,
// until the deadline, and reads the file that the rewrite left; past the
// deadline the file is read as it stands. Where a save in place was killed
// midway and the file is as it left it, the content it was writing is read,
// from its journal; a file changed since is read as it is, and standard
// error names it and the journal.
std::optional<QByteArray> ReadRegularFile(const QByteArray& path, qint64 largest,
                                          Deadline deadline);

// The content that a rewrite gives the file, and a line end in the
// content's encoding: a write in place pads with line ends, which a reader
// passes over, and they must be the encoding's own.
struct NewContent {
  QByteArray bytes;
  QByteArray lineEnd = "\n";
};

// The new content, from the file's content as found (nullopt when there is
// no file); nullopt to leave the file as it is, having said why on standard
// error.
using Update = std::function<std::optional<NewContent>(const std::optional<QByteArray>& found)>;

// What a rewrite came to.
struct Rewrite {
  enum class Result { Written, Failed, TooLarge };
  Result result = Result::Failed;
  qint64 size = 0;     // TooLarge: the found file's size, or the new content's
  bool grown = false;  // TooLarge: the file is within the limit, the new content is not
};

// Gives the regular file at path (not a link) the content that update makes
// of its content as found, or creates it. Neither the file found nor the
// new content may hold more than `largest` bytes; a larger file is left
// unread. A failure's cause goes to standard error with the path.
//
// The file is replaced whole by renaming a complete copy over it. The copy
// has no name until it is complete: written, synced, and given exactly the
// file's mode, ACL and extended attributes (none that the folder's default
// ACL would add), its group where the user may set it, and for root its
// owner. Then it is named .<name>.tallymint-new beside the file and renamed
// over it at once; a kill between those two calls leaves that name, which
// the next save clears. A new file gets its own name directly.
//
// It is written in place instead where a copy cannot stand for the file:
// when the folder forbids new files, when the file has other names (hard
// links), when it belongs to another user (a rename would make it the
// saver's), or when the copy cannot take the file's attributes exactly. In
// place, room for the new length is claimed first (by line ends past the
// end where the file system reserves none), and the new content, padded
// with line ends to the old length, goes out a whole page at a time before
// the length is cut. The line ends are those of the content's encoding
// (NewContent::lineEnd), which a reader passes over.
//
// A content of one page is written all at once; a longer one goes first,
// complete, into a journal, .<name>.tallymint-journal beside the file, with
// a record of the file as the save found it: its size, its change time and
// a digest of each page that the save overwrites. Should the save be
// killed, a load reads the journal and the next save finishes it, but only
// while the file is exactly as the killed save left it; a file changed
// since (by hand, say) is read as it is, and the next save keeps the
// journal aside as .<name>.tallymint-journal-set-aside, standard error
// naming both. So whatever step a save is killed at, a load reads the whole
// previous content or the whole new one, and a full disk changes nothing.
// On disk the file may be torn until the program next runs, and other
// programs that read it meanwhile see it so: the price of keeping its other
// names, which an editor's write in place pays too. The journal belongs to
// the file's owner, with the file's mode, so that the owner's next start
// can finish what root's killed save began. Where no journal can be made
// (the folder forbids new files), a content of more than a page is not
// written in place: the save fails. A file with no write bit, which root
// could write, is refused. A file that root writes in a folder another user
// owns is given to that user: a portable copy run once with sudo must not
// lock its owner out.
//
// Rewrites of a file found at path wait for one another, each reading what
// the one before wrote: first for the program's own lock (SaveLock), which
// copies of the program take in turn, each waiting while its holder runs
// (kSaveLockPatience at most), then for the file's lock. Anyone who may
// read the file may lock it, so the file's lock still held at the deadline
// is passed by (it is advisory), with a note on standard error. Another
// user's file at the name of the journal or of the lock (in a folder that
// everyone may write) fails the save, and standard error says so; it is
// neither followed nor removed.
Rewrite RewriteRegularFile(const QByteArray& path, qint64 largest, Deadline deadline,
                           const Update& update);

// For tests: observer runs after each step of a rewrite that changes a file
// on disk, with the step's name, so that a test can end the process there.
using StepObserver = void (*)(const char* step);
void ObserveSteps(StepObserver observer);

}  // namespace tallymint::files
