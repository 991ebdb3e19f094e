/*
 * Reads typed cells from result rows and runs the connection pool. Take reuses an idle connection
 * or opens one below the limit, and the lease's destructor hands it back through Give. One mutex
 * guards the idle list and m_open, which counts idle, leased and still opening connections.
 */
#include "Database.h"

#include <charconv>

namespace board {

const std::string& SqlRow::Text(std::size_t i) const {
    const auto& cell = cells.at(i);
    if (!cell) throw DatabaseError(DatabaseError::Kind::Other, "unexpected NULL in column " + std::to_string(i));
    return *cell;
}

std::int64_t SqlRow::Int(std::size_t i) const {
    const std::string& text = Text(i);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        throw DatabaseError(DatabaseError::Kind::Other, "column " + std::to_string(i) + " is not an integer");
    return value;
}

Database::Database(Factory factory, std::size_t size, bool postgres)
    : m_factory(std::move(factory)), m_size(size < 1 ? 1 : size), m_postgres(postgres) {}

Database::Lease::~Lease() {
    if (m_c) m_db->Give(std::move(m_c));
}

Database::Lease Database::Take() {
    std::unique_lock lock(m_mutex);
    m_free.wait(lock, [&] { return !m_idle.empty() || m_open < m_size; });
    if (!m_idle.empty()) {
        auto c = std::move(m_idle.back());
        m_idle.pop_back();
        return Lease(*this, std::move(c));
    }
    // The place is reserved before unlocking, so the limit holds while a slow connect blocks
    // nobody else.
    ++m_open;
    lock.unlock();
    try {
        return Lease(*this, m_factory());
    } catch (...) {
        // Frees the reserved place; otherwise each failed connect would shrink the pool for good.
        lock.lock();
        --m_open;
        m_free.notify_one();
        throw;
    }
}

void Database::Give(std::unique_ptr<Connection> c) {
    std::lock_guard lock(m_mutex);
    if (c->Broken()) {
        --m_open; // a lost connection is dropped; the next Take opens a new one
    } else {
        m_idle.push_back(std::move(c));
    }
    m_free.notify_one();
}

} // namespace board
