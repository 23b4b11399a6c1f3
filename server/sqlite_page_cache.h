#pragma once
// SQLite's own page cache, with one page number kept out of it: the one a commit that splits a
// page parks a page under while it puts the new pages in order. That number is the lock
// byte's page, far past the file's end, and SQLite's cache, told of it, walks every page it
// holds at the end of that commit to drop those past the end; kept out, the commit's end looks
// at none, and a large cache costs no more a commit than a small one.

namespace lx::server {

// Puts the cache in place for the connections this process opens from now on (once; later
// calls tell whether it is there). False when SQLite was already in use, which then keeps its
// own cache: nothing is lost but the time.
bool useSqlitePageCache();

}  // namespace lx::server
