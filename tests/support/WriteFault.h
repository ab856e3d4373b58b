#pragma once

namespace testing_support {

// Storage that gives way at a chosen write, for SQLite in this process: while one of these lives,
// every database opened after it was made goes through a file layer over the system's that numbers
// the writes and syncs of every file (a database, its rollback journal, its write-ahead log) from
// the last Count, Fail or Cut on. One at a time; main thread only.
class WriteFault {
public:
    WriteFault();
    ~WriteFault();
    WriteFault(const WriteFault&) = delete;
    WriteFault& operator=(const WriteFault&) = delete;

    // Numbers from zero again, with no fault. A new WriteFault starts so.
    void Count();
    // The n-th write or sync from now fails with an I/O error, as a failing disk answers; the ones
    // before and after it go through.
    void Fail(int n);
    // From the n-th write or sync from now on nothing more reaches storage: that call and every later
    // write, sync, truncation or deletion fails. The files stay as a process killed at that moment
    // leaves them, for a connection opened once every connection of this layer has closed.
    void Cut(int n);

    // Writes and syncs numbered since the last Count, Fail or Cut.
    int Numbered() const;
    // Whether the fault set by Fail or Cut has come.
    bool Struck() const;
};

}  // namespace testing_support
