#pragma once

// A TCP relay on localhost for the load test: clients attach to the server through it, so the test
// can cut a live connection the way a broken cable does, and refuse new ones for a while the way a
// server that is down does, without touching the server every other user shares.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace banco {

class Relevo {
public:
    // Forwards every connection made to the relay's port to `host`:`puerto`.
    Relevo(std::string host, std::uint16_t puerto);
    ~Relevo();
    Relevo(const Relevo&) = delete;
    Relevo& operator=(const Relevo&) = delete;

    // The port the relay listens on (chosen by the system).
    std::uint16_t Puerto() const { return puertoPropio_; }
    // Breaks the most recent live connection in both directions; false when none is live.
    bool CortarUna();
    // Stops listening (a new connection is refused) until Reanudar.
    void Pausar();
    void Reanudar();
    int ConexionesAceptadas() const { return aceptadas_; }

private:
    struct Par {
        int cliente = -1;
        int servidor = -1;
        std::atomic<bool> viva{true};
    };
    void Escuchar();
    void Aceptar();
    static void Bombear(Par* par);

    std::string host_;
    std::uint16_t puerto_;
    std::uint16_t puertoPropio_ = 0;
    int escucha_ = -1;
    std::atomic<bool> pausado_{false};
    std::atomic<bool> terminar_{false};
    std::atomic<int> aceptadas_{0};
    std::mutex pares_;
    std::vector<Par*> vivos_;
    std::vector<std::thread> bombas_;
    std::thread aceptador_;
};

} // namespace banco
