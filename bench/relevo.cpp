/*
 * Relays TCP connections on the loopback so a benchmark can break or refuse them. The constructor
 * listens on a kernel-chosen port and starts an accepting thread that, for each client, connects
 * to host and port and hands the pair to its own pump thread copying bytes both ways. Pairs stay
 * in vivos_, guarded by pares_, until destruction, and clearing a pair's viva ends its pump. While
 * paused, new connections are refused.
 */
#include "bench/relevo.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace banco {

namespace {

int Escucha(std::uint16_t puerto) {
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // SO_REUSEADDR lets Escuchar bind puertoPropio_ again after a pause while connections of the
    // earlier socket linger.
    const int si = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    direccion.sin_port = htons(puerto);
    if (::bind(s, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) != 0 || ::listen(s, 64) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

int Conectar(const std::string& host, std::uint16_t puerto) {
    addrinfo pista{};
    pista.ai_family = AF_INET;
    pista.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(puerto).c_str(), &pista, &lista) != 0)
        return -1;
    int s = -1;
    // Tries each resolved address until one connects; -1 means none resolved or none connected.
    for (addrinfo* a = lista; a && s < 0; a = a->ai_next) {
        s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s >= 0 && ::connect(s, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(s);
            s = -1;
        }
    }
    ::freeaddrinfo(lista);
    return s;
}

} // namespace

Relevo::Relevo(std::string host, std::uint16_t puerto) : host_(std::move(host)), puerto_(puerto) {
    // Port 0 lets the kernel choose a free port; getsockname reads which, and it is kept so that
    // reopening after a pause uses the same one.
    escucha_ = Escucha(0);
    if (escucha_ < 0)
        throw std::runtime_error("el relevo no pudo escuchar");
    sockaddr_in direccion{};
    socklen_t largo = sizeof direccion;
    ::getsockname(escucha_, reinterpret_cast<sockaddr*>(&direccion), &largo);
    puertoPropio_ = ntohs(direccion.sin_port);
    aceptador_ = std::thread([this] { Escuchar(); });
}

Relevo::~Relevo() {
    // The acceptor stops first so no pair is added, then every pump is told to stop and joined,
    // and only then are pairs freed, since each pump holds a raw pointer to its pair.
    terminar_ = true;
    aceptador_.join();
    {
        std::lock_guard<std::mutex> cerrojo(pares_);
        for (Par* par : vivos_)
            par->viva = false;
    }
    for (std::thread& bomba : bombas_)
        bomba.join();
    for (Par* par : vivos_)
        delete par;
    if (escucha_ >= 0)
        ::close(escucha_);
}

void Relevo::Escuchar() {
    while (!terminar_) {
        // While paused the socket is closed, not just left unread, so a client's connect fails
        // instead of waiting in the backlog.
        if (pausado_) {
            if (escucha_ >= 0) {
                ::close(escucha_);
                escucha_ = -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        if (escucha_ < 0) {
            escucha_ = Escucha(puertoPropio_);
            if (escucha_ < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
        }
        pollfd espera{escucha_, POLLIN, 0};
        // The 50 ms timeout bounds how long terminar_ and pausado_ go unseen; pausado_ is checked
        // again so a connection arriving as the pause begins is not accepted.
        if (::poll(&espera, 1, 50) > 0 && !pausado_)
            Aceptar();
    }
}

void Relevo::Aceptar() {
    const int cliente = ::accept4(escucha_, nullptr, nullptr, SOCK_CLOEXEC);
    if (cliente < 0)
        return;
    const int servidor = Conectar(host_, puerto_);
    // When the server cannot be reached the client is closed at once, and aceptadas_ counts only
    // relayed pairs.
    if (servidor < 0) {
        ::close(cliente);
        return;
    }
    auto* par = new Par;
    par->cliente = cliente;
    par->servidor = servidor;
    ++aceptadas_;
    std::lock_guard<std::mutex> cerrojo(pares_);
    vivos_.push_back(par);
    bombas_.emplace_back([par] { Bombear(par); });
}

void Relevo::Bombear(Par* par) {
    char bloque[65536];
    pollfd extremos[2] = {{par->cliente, POLLIN, 0}, {par->servidor, POLLIN, 0}};
    // The 50 ms poll timeout lets a cleared viva stop the pump within about that time even with no
    // traffic.
    while (par->viva) {
        if (::poll(extremos, 2, 50) <= 0)
            continue;
        bool fin = false;
        for (int lado = 0; lado < 2 && !fin; ++lado) {
            if (!(extremos[lado].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t leidos = ::read(extremos[lado].fd, bloque, sizeof bloque);
            if (leidos <= 0) {
                fin = true;
                break;
            }
            // send may take only part of the block, so it repeats until every byte read has been
            // forwarded.
            for (ssize_t escritos = 0; escritos < leidos;) {
                // An end the other side has closed is the end of the pair, not of the program:
                // write() would raise SIGPIPE there.
                const ssize_t n = ::send(extremos[1 - lado].fd, bloque + escritos,
                                         static_cast<size_t>(leidos - escritos), MSG_NOSIGNAL);
                if (n <= 0) {
                    fin = true;
                    break;
                }
                escritos += n;
            }
        }
        if (fin)
            break;
    }
    par->viva = false;
    ::shutdown(par->cliente, SHUT_RDWR);
    ::shutdown(par->servidor, SHUT_RDWR);
    ::close(par->cliente);
    ::close(par->servidor);
}

bool Relevo::CortarUna() {
    std::lock_guard<std::mutex> cerrojo(pares_);
    // Reverse order cuts the most recently accepted live pair; false means none is live.
    for (auto it = vivos_.rbegin(); it != vivos_.rend(); ++it) {
        if ((*it)->viva) {
            // The pump notices and closes both ends, as a connection that breaks does.
            (*it)->viva = false;
            return true;
        }
    }
    return false;
}

void Relevo::Pausar() {
    pausado_ = true;
}

void Relevo::Reanudar() {
    pausado_ = false;
}

} // namespace banco
