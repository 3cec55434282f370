// A one-shot HTTP server on the loopback interface for the tests of
// downloads: it answers the first request with the response given.
#pragma once
#include <winsock2.h>

#include "platform/mfc/Afx.h"

#include <string>
#include <thread>
#include <utility>

// Binds to port 0 so that the system picks a free loopback port, then reads the chosen one back
// with getsockname. A background thread serves exactly one connection, reads the request once,
// sends the canned response and closes.
class TinyServer {
public:
    explicit TinyServer(std::string response) : m_response(std::move(response))
    {
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        int len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        listen(m_listen, 1);
        m_thread = std::thread([this] {
            SOCKET s = accept(m_listen, nullptr, nullptr);
            if (s == INVALID_SOCKET) return;
            char buf[4096];
            // A single recv. A request longer than the buffer, or one split over several packets,
            // is not read in full.
            recv(s, buf, sizeof buf, 0);  // the request; its content does not matter
            send(s, m_response.data(), static_cast<int>(m_response.size()), 0);
            // Shutting down the send side marks the response's end, so a client that reads to end
            // of stream finishes.
            shutdown(s, SD_SEND);
            closesocket(s);
        });
    }
    ~TinyServer()
    {
        // The listening socket is closed before the join, so a pending accept fails and the thread
        // can return when no client ever connected.
        closesocket(m_listen);
        if (m_thread.joinable()) m_thread.join();
        WSACleanup();
    }
    CString Url() const
    {
        CString url;
        // The server ignores the request, so this path gets the same response as any other.
        url.Format(L"http://127.0.0.1:%d/news/suite.xml", m_port);
        return url;
    }

private:
    std::string m_response;
    SOCKET m_listen;
    int m_port = 0;
    std::thread m_thread;
};

