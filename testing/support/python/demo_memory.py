"""What a demo peer keeps across its runs in the host root: lists of values
by key (what it announced, what the user answered), each value once, in one
JSON file written aside and renamed.

    sys.path.insert(0, os.path.join(TREE, 'testing', 'support', 'python'))
    from demo_memory import DemoMemory
    memory = DemoMemory('answered', 'announced')
    memory.load(folder, 'yahoo-demo.json')
    memory.remember('answered', 'pen')
    memory.knows('answered', 'pen')  # True, in this run and the next
"""

import json
import os
import threading


class DemoMemory:
    def __init__(self, *keys):
        self.lock = threading.Lock()
        self.path = None  # until load(): kept for this run only
        self.lists = {key: [] for key in keys}

    def load(self, folder, name):
        """Takes what an earlier run in this folder kept (nothing when it
        kept nothing or its file does not read whole)."""
        os.makedirs(folder, exist_ok=True)
        self.path = os.path.join(folder, name)
        try:
            with open(self.path) as f:
                kept = json.load(f)
            for key in self.lists:
                self.lists[key] = list(kept.get(key, []))
        except (OSError, ValueError, AttributeError):
            pass

    def remember(self, key, value):
        with self.lock:
            if value in self.lists[key]:
                return
            self.lists[key].append(value)
            if not self.path:
                return
            aside = self.path + '.new'
            with open(aside, 'w') as f:
                json.dump(self.lists, f)
            os.replace(aside, self.path)

    def knows(self, key, value):
        with self.lock:
            return value in self.lists[key]
