"""The game's side of the wire, written again here so tests send exactly what
the game sends: its report layout and its percent encoding of 25 characters."""

ENCODED = set(b"$&+,/:;=?@ \"<>#%{}|\\^~[]`")


def url_encode(report: bytes) -> bytes:
    out = bytearray()
    for b in report:
        if b in ENCODED:
            out += b"%%%.2x" % b
        else:
            out.append(b)
    return bytes(out)


def report_body(frames=((1, 0x1234),), modules=("/usr/games/gloob",), signal="SIGSEGV", version="1.0.0",
                product="Gloob", os_name="Linux 6.1 x86_64", extra=b""):
    body = b"<MODULE>" + modules[0].encode() + b"</MODULE>"
    for module, offset in frames:
        body += b"<STACKWALK>%04X:%08X</STACKWALK>" % (module, offset)
    body += b"<MODULES>" + b";".join(b"%04X=%s" % (i + 1, m.encode()) for i, m in enumerate(modules)) + b"</MODULES>"
    body += b"<SIGNAL>" + signal.encode() + b"</SIGNAL><FAULT_ADDRESS>0000000000000010</FAULT_ADDRESS>"
    body += (b"<PRODUCT>" + product.encode() + b"</PRODUCT><VERSION>" + version.encode() + b"</VERSION>"
             b"<RUNTIME>00:01:02</RUNTIME><FULLSCREEN>false</FULLSCREEN><SAFEMODE>false</SAFEMODE>"
             b"<RESOLUTION>800 x 600 : 32</RESOLUTION><OS>" + os_name.encode() + b"</OS><DDRAW>SDL2/OpenGL</DDRAW>")
    return body + extra


def report_query(body: bytes, user: bytes = b"", name: bytes = b"gloob") -> bytes:
    report = name + b" <ERRORREPORT>" + body
    if user:
        report += b"<USER>" + user + b"</USER>"
    report += b"</ERRORREPORT>"
    return url_encode(report)
