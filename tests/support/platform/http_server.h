// HttpServer: a server on this machine that keeps each request and answers with the bytes that a test chooses.
#pragma once

#include <sys/socket.h>

#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace brindlehum::test {

struct HttpReply {
    enum class Then { close, hang, reset, flood };
    std::string bytes{};
    Then then = Then::close;  // flood: goes on sending until the other side closes
};

inline HttpReply httpReply(int status, const std::string& body, const std::string& headers = {}) {
    return {"HTTP/1.1 " + std::to_string(status) + " Said\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
            headers + "Connection: close\r\n\r\n" + body};
}

class HttpServer : public QTcpServer {
public:
    struct Request {
        std::string line;                            // "GET /path"
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
        std::string all;
    };
    HttpServer() { listen(QHostAddress::LocalHost); }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(serverPort()) + "/"; }
    std::function<HttpReply(const Request& request)> answer;
    std::vector<Request> requests;
    int64_t flooded = 0;    // bytes sent by floods
    bool isSecure = false;  // with a certificate that nobody has signed but itself

protected:
    void incomingConnection(qintptr handle) override {
        auto* secured = isSecure ? new QSslSocket(this) : nullptr;
        QTcpSocket* socket = secured ? secured : new QTcpSocket(this);
        socket->setSocketDescriptor(handle);
        if (secured) {
            secured->setPrivateKey(QSslKey(QByteArray(ownKey), QSsl::Ec));
            secured->setLocalCertificate(QSslCertificate(QByteArray(ownCertificate)));
            secured->startServerEncryption();
        }
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, got = QByteArray()]() mutable {
            got += socket->readAll();
            const auto head = got.indexOf("\r\n\r\n");
            if (head < 0) { return; }
            const Request request = read(got.left(head), got.mid(head + 4).toStdString());
            const auto length = request.headers.find("content-length");
            if (length != request.headers.end() && request.body.size() < std::stoul(length->second)) { return; }
            got.clear();
            requests.push_back(request);
            send(*socket, answer(request));
        });
    }

private:
    static constexpr const char* ownKey = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgs01Ln4HV270Sd90c
mwZt2F26e4KpeIEvjXj3R8xPQoKhRANCAATs8Ae2xKgiG0+87luoEcANZKBDEjFP
lxI8Sr5wd0n1+OdO/htFGRN8M5cnHV3iJcdYsCJRyA2ptg4PQfaIqxB2
-----END PRIVATE KEY-----
)";
    static constexpr const char* ownCertificate = R"(-----BEGIN CERTIFICATE-----
MIIBjzCCATagAwIBAgIUE1MYADfxv0lOYR9CaFjRQIVTjYQwCgYIKoZIzj0EAwIw
FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTEyNjA1MzgxMVoYDzIxMjYxMTAy
MDUzODExWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO
PQMBBwNCAATs8Ae2xKgiG0+87luoEcANZKBDEjFPlxI8Sr5wd0n1+OdO/htFGRN8
M5cnHV3iJcdYsCJRyA2ptg4PQfaIqxB2o2QwYjAdBgNVHQ4EFgQUnRcByZag/EbU
1h0ZaEPTGQYu/lUwHwYDVR0jBBgwFoAUnRcByZag/EbU1h0ZaEPTGQYu/lUwDwYD
VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0cAMEQC
IBMsUbiP8KjXXu0yc/k4LL5MGceoKmWs6SlXe6ifidGvAiBTG48JqFj8vTGuTBrr
UzGi0k7f/fMwxx3qyXIn7En4rw==
-----END CERTIFICATE-----
)";
    static Request read(const QByteArray& head, std::string body) {
        const auto lines = head.split('\n');
        Request request{lines[0].left(lines[0].lastIndexOf(' ')).toStdString(), {}, std::move(body), {}};
        for (const auto& line : lines.mid(1)) {
            const auto colon = line.indexOf(':');
            request.headers[line.left(colon).toLower().toStdString()] = line.mid(colon + 1).trimmed().toStdString();
        }
        request.all = head.toStdString() + request.body;
        return request;
    }
    void send(QTcpSocket& socket, const HttpReply& reply) {
        socket.write(reply.bytes.data(), qint64(reply.bytes.size()));
        switch (reply.then) {
            case HttpReply::Then::close:
                return socket.disconnectFromHost();
            case HttpReply::Then::hang:
                return;
            case HttpReply::Then::reset: {
                const linger now{1, 0};
                ::setsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
                return socket.abort();
            }
            case HttpReply::Then::flood: {
                const auto more = [this, &socket] {
                    flooded += 65536;
                    socket.write(QByteArray(65536, 'x'));
                };
                connect(&socket, &QTcpSocket::bytesWritten, &socket, more);
                more();
            }
        }
    }
};

}  // namespace brindlehum::test
