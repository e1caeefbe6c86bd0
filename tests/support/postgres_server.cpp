/*
 * Runs a private PostgreSQL server for one test in a fresh /tmp folder. The constructor stops at
 * the first missing piece and records why in m_reason, leaving m_pid at 0 so Running is false.
 * Otherwise it finds the server programs, writes a random password file, runs initdb through Run
 * and calls Start. Run executes each server command, through runuser as postgres under root,
 * logging to commands.log. The destructor stops the server and deletes the folder.
 */
#include "support/postgres_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "results/postgres_connection.h"

namespace ridgeline::testing {
namespace fs = std::filesystem;
namespace {

constexpr const char* kUser = "ridgeline";

std::string FindServerPrograms() {
    std::error_code ec;
    std::string best;
    // Picks the greatest bin path, by string comparison, among those that hold both initdb and
    // pg_ctl. A missing parent folder only sets ec, so the result stays empty.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const fs::path bin = entry.path() / "bin";
        if (fs::exists(bin / "initdb", ec) && fs::exists(bin / "pg_ctl", ec) && bin.string() > best) best = bin.string();
    }
    return best;
}

// Binding port 0 lets the kernel choose a free loopback port, which getsockname reads back.
// Returns 0 when the socket cannot be made or bound.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    close(s);
    return port;
}

std::string RandomPassword() {
    std::random_device rd;
    std::string out;
    for (int i = 0; i < 24; ++i) out += "abcdefghijkmnpqrstuvwxyz23456789"[rd() % 32];
    return out;
}

}  // namespace

PostgresServer::PostgresServer() {
    if (!PostgresAvailable()) {
        m_reason = "this build has no libpq";
        return;
    }
    m_bin = FindServerPrograms();
    if (m_bin.empty()) {
        m_reason = "no PostgreSQL server programs under /usr/lib/postgresql (install the package postgresql)";
        return;
    }
    const passwd* pg = nullptr;
    if (geteuid() == 0) {
        pg = getpwnam("postgres");
        if (!pg) {
            m_reason = "running as root and there is no system user postgres to run the server as";
            return;
        }
        m_asPostgres = true;
    }
    char pattern[] = "/tmp/rl_pg_XXXXXX";
    if (!mkdtemp(pattern)) {
        m_reason = "no scratch folder";
        return;
    }
    m_dir = pattern;
    const std::string password = RandomPassword();
    std::ofstream(m_dir + "/pw") << password << "\n";
    if (pg) {
        // Both the folder and the password file are handed to postgres. Either failure sets the
        // reason, which is checked only after both tries.
        for (const std::string& p : {m_dir, m_dir + "/pw"})
            if (chown(p.c_str(), pg->pw_uid, pg->pw_gid) != 0) m_reason = "cannot hand the scratch folder to postgres";
        if (!m_reason.empty()) return;
    }
    if (!Run({m_bin + "/initdb", "-D", m_dir + "/data", "-U", kUser, "--pwfile=" + m_dir + "/pw", "-A",
              "scram-sha-256", "-E", "UTF8", "--locale=C", "--no-sync"})) {
        m_reason = "initdb failed (see " + m_dir + "/commands.log)";
        return;
    }
    // libpq takes the password from the environment, as a station would from its own.
    setenv("PGPASSWORD", password.c_str(), 1);
    // The port is chosen once here, so Start after Stop reuses it.
    m_port = FreePort();
    if (!Start()) m_reason = "the server did not start (see " + m_dir + "/server.log)";
}

bool PostgresServer::Start() {
    const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(m_port) + " -k " + m_dir +
                                " -c fsync=off -c max_connections=40";
    // -w with -t 60 makes pg_ctl wait for the server to finish starting, up to 60 seconds, before
    // it returns.
    if (!Run({m_bin + "/pg_ctl", "-D", m_dir + "/data", "-l", m_dir + "/server.log", "-w", "-t", "60", "-o", options,
              "start"}))
        return false;
    // The first line of postmaster.pid is the server's PID, which Stop later signals.
    std::ifstream pidFile(m_dir + "/data/postmaster.pid");
    long pid = 0;
    pidFile >> pid;
    m_pid = static_cast<pid_t>(pid);
    return m_pid > 0;
}

void PostgresServer::Stop() {
    if (m_pid <= 0) return;
    // SIGINT: fast shutdown, clients disconnected and the data left consistent.
    kill(m_pid, SIGINT);
    // Polls with signal 0 every 50 ms for up to 600 tries (30 seconds), then sends SIGKILL.
    // Resetting m_pid makes a second Stop, as in the destructor, do nothing.
    for (int i = 0; i < 600 && kill(m_pid, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (kill(m_pid, 0) == 0) kill(m_pid, SIGKILL);
    m_pid = 0;
}

PostgresServer::~PostgresServer() {
    Stop();
    std::error_code ec;
    if (!m_dir.empty()) fs::remove_all(m_dir, ec);
}

bool PostgresServer::Run(const std::vector<std::string>& args) {
    std::vector<std::string> full;
    // Under root the command is prefixed with runuser -u postgres --, taken from /usr/sbin when it
    // exists there and otherwise from PATH.
    if (m_asPostgres) full = {fs::exists("/usr/sbin/runuser") ? "/usr/sbin/runuser" : "runuser", "-u", "postgres", "--"};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string log = m_dir + "/commands.log";
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The child appends its stdout and stderr to commands.log. Exit code 126 marks a failed
        // chdir and 127 a failed exec; the parent sees both as failure.
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        // The server must not keep the test's stdin, and must start in the scratch folder the
        // postgres user can enter.
        if (chdir(m_dir.c_str()) != 0) _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) < 0) return false;
    // Succeeds only on a normal exit with status 0; a signal or a waitpid error counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string PostgresServer::ConnInfo(const std::string& name) const {
    return "postgresql://" + std::string(kUser) + "@127.0.0.1:" + std::to_string(m_port) + "/" + name;
}

std::string PostgresServer::NewDatabase() {
    // Names are t<pid>_<n>, with n counting from 1 per server; the second call in process 4321
    // makes t4321_2. The database is created over a connection to the postgres database.
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(++m_databases);
    OpenPostgresConnection(ConnInfo("postgres"))->Execute("CREATE DATABASE " + name);
    return ConnInfo(name);
}

}  // namespace ridgeline::testing
