#include "server/sqlite_page_cache.h"

#include <sqlite3.h>

#include <new>

namespace lx::server {
namespace {

// SQLite's cache, which does all the work.
sqlite3_pcache_methods2 own{};

// The number a page swap parks a page under: the lock byte's page, which SQLite never uses for
// a page of the file (the byte is at 1 GiB). It stands in the cache as 0, a number that SQLite
// never uses either, and below every page that the cache holds.
constexpr unsigned lockByte = 0x40000000;

struct Cache {
    sqlite3_pcache* own;
    unsigned parked;  // the lock byte's page, for this cache's page size
};

Cache& of(sqlite3_pcache* cache) {
    return *reinterpret_cast<Cache*>(cache);
}
unsigned keyOf(const Cache& cache, unsigned page) {
    return page == cache.parked ? 0 : page;
}

int init(void*) {
    return own.xInit(own.pArg);
}
void shutdown(void*) {
    if (own.xShutdown) own.xShutdown(own.pArg);
}
sqlite3_pcache* create(int pageSize, int extraSize, int purgeable) {
    sqlite3_pcache* inner = own.xCreate(pageSize, extraSize, purgeable);
    if (!inner) return nullptr;
    auto* cache = new (std::nothrow) Cache{inner, lockByte / static_cast<unsigned>(pageSize) + 1};
    if (!cache) own.xDestroy(inner);
    return reinterpret_cast<sqlite3_pcache*>(cache);
}
void cacheSize(sqlite3_pcache* cache, int pages) {
    own.xCachesize(of(cache).own, pages);
}
int pageCount(sqlite3_pcache* cache) {
    return own.xPagecount(of(cache).own);
}
sqlite3_pcache_page* fetch(sqlite3_pcache* cache, unsigned page, int create) {
    return own.xFetch(of(cache).own, keyOf(of(cache), page), create);
}
void unpin(sqlite3_pcache* cache, sqlite3_pcache_page* page, int discard) {
    own.xUnpin(of(cache).own, page, discard);
}
void rekey(sqlite3_pcache* cache, sqlite3_pcache_page* page, unsigned from, unsigned to) {
    own.xRekey(of(cache).own, page, keyOf(of(cache), from), keyOf(of(cache), to));
}
void truncate(sqlite3_pcache* cache, unsigned limit) {
    own.xTruncate(of(cache).own, limit);
}
void destroy(sqlite3_pcache* cache) {
    own.xDestroy(of(cache).own);
    delete &of(cache);
}
void shrink(sqlite3_pcache* cache) {
    if (own.xShrink) own.xShrink(of(cache).own);
}

bool install() {
    if (sqlite3_config(SQLITE_CONFIG_GETPCACHE2, &own) != SQLITE_OK || !own.xCreate) return false;
    sqlite3_pcache_methods2 methods{own.iVersion, nullptr, init,  shutdown, create,  cacheSize, pageCount,
                                    fetch,        unpin,   rekey, truncate, destroy, shrink};
    return sqlite3_config(SQLITE_CONFIG_PCACHE2, &methods) == SQLITE_OK;
}

}  // namespace

bool useSqlitePageCache() {
    static const bool installed = install();
    return installed;
}

}  // namespace lx::server
