#pragma once
// Deleting a folder tree without ever leaving it: links are removed as links, never
// followed; mount points inside the tree (another file system, or a folder bound in from
// elsewhere) are neither entered nor removed, and count as a failure; a folder of the tree
// whose permissions forbid removing its entries is made writable first, and nothing
// outside the tree is changed (an entry its outside folder refuses to give up stays, and
// is the failure). The walk goes on after a failure and keeps the first one. Native paths,
// as given (no case-folding).
#include <string>

namespace plat {

struct RemovalFailure {
    bool none = true;   // nothing failed yet
    std::string path;   // the first item that could not be removed
    int error = 0;      // its error number
    void record(const std::string& p, int e) {
        if (!none) return;
        none = false;
        path = p;
        error = e;
    }
};

// Removes the tree at path (a folder, a file or a link; a link itself only). A missing
// path is no failure.
void removeTreeNoFollow(const std::string& path, RemovalFailure& failure);
// Removes one file or link (not a folder), retrying a little while it is refused; true when
// it is gone. error gets the last error number.
bool removeFileRetry(const std::string& path, int& error);

}  // namespace plat
