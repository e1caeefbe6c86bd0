#pragma once
// A private PostgreSQL server for one test: initdb into a scratch folder, a free port on
// 127.0.0.1 (and its socket in that folder), password authentication with a random password
// handed to libpq through PGPASSWORD, stopped at the end by its PID.
//
// The server refuses to run as root, so under root (CI) every server command runs as the system
// user "postgres" and the folder belongs to it. Without the server programs the server is not
// started and Reason() says why, for GTEST_SKIP.

#include <string>
#include <sys/types.h>

#include <vector>

namespace ridgeline::testing {

class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    bool Running() const { return m_pid > 0; }
    const std::string& Reason() const { return m_reason; }

    // Stops the server (by its PID) and starts it again on the same port and folder.
    void Stop();
    bool Start();

    // The connection string of database `name` (no password in it).
    std::string ConnInfo(const std::string& name) const;
    // A new empty database; its connection string.
    std::string NewDatabase();

private:
    bool Run(const std::vector<std::string>& args);

    std::string m_bin;   // the server programs' folder
    std::string m_dir;   // scratch folder: data, socket, password file, log
    bool m_asPostgres = false;
    int m_port = 0;
    pid_t m_pid = 0;
    int m_databases = 0;
    std::string m_reason;
};

}  // namespace ridgeline::testing
