"""Free loopback ports to hand to a program under test that listens on
ports it is given (rather than on port 0):

    sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
    import loopback_ports
    binary, xml, observer = loopback_ports.free_ports(3)

A port the kernel chose for a bind to port 0 and that was closed again
lies in its ephemeral range, from which it hands ports to every other
program's bind to port 0 and outgoing connection: on a busy machine one of
them may take it before the program under test binds it. These ports lie
below that range, where only a program binding that very number can.
Each is checked free (TCP on 127.0.0.1) and they differ from one another.
"""

import random
import socket

LOWEST = 10000


def ephemeral_start():
    """The first port of the kernel's ephemeral range (32768 when it
    cannot be read)."""
    try:
        with open('/proc/sys/net/ipv4/ip_local_port_range') as f:
            return int(f.read().split()[0])
    except (OSError, ValueError, IndexError):
        return 32768


def is_free(port):
    s = socket.socket()
    try:
        s.bind(('127.0.0.1', port))
        return True
    except OSError:
        return False
    finally:
        s.close()


def free_ports(count):
    """count different free ports below the ephemeral range, or kernel-chosen
    ones when that range leaves no room below it."""
    top = ephemeral_start()
    if top - LOWEST < 1000:
        return kernel_chosen(count)
    ports = []
    for _ in range(1000):
        if len(ports) == count:
            return ports
        port = random.randrange(LOWEST, top)
        if port not in ports and is_free(port):
            ports.append(port)
    return kernel_chosen(count)


def kernel_chosen(count):
    socks = [socket.socket() for _ in range(count)]
    try:
        for s in socks:
            s.bind(('127.0.0.1', 0))
        return [s.getsockname()[1] for s in socks]
    finally:
        for s in socks:
            s.close()
