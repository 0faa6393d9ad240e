"""What a screen reader hears of the panel through the desktop's
accessibility bus: the real panel on an X server, read with the AT-SPI
client library while the simulated board loops each output back to its input.

    /usr/bin/python3 test_screen_reader.py PATH/TO/diodemo
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, wait_until  # noqa: E402

PANEL = None  # the program under test, from the command line

DIGITS = "0123456789ABCDEF"
INPUTS = [f"Input {d}" for d in DIGITS]
OUTPUTS = [f"Output {d}" for d in DIGITS]
INPUT_GROUP = " Digital Input Status "

# What a reader listens to, as one does: a change of state, of description
# (the word an indicator says), of a value or of a name.
EVENTS = ("object:state-changed:checked", "object:property-change:accessible-description",
          "object:property-change:accessible-value", "object:property-change:accessible-name")


def words(word):
    """Each input as a reader hears it when the board reads `word`."""
    return {name: "on" if (word >> n) & 1 else "off" for n, name in enumerate(INPUTS)}


NO_READING = {name: "no reading" for name in INPUTS}


class ScreenReaderTest(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop().__enter__()
        self.addCleanup(self.desktop.__exit__, None, None, None)
        os.environ.update({k: v for k, v in self.desktop.env.items() if k != "PATH"})
        import gi

        gi.require_version("Atspi", "2.0")
        from gi.repository import GLib
        import pyatspi

        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.heard = []
        pyatspi.Registry.registerEventListener(self.hear, *EVENTS)
        self.addCleanup(pyatspi.Registry.deregisterEventListener, self.hear, *EVENTS)

        self.log = os.path.join(self.desktop.dir, "panel.log")
        env = dict(self.desktop.env)
        env.pop("AT_SPI_BUS_ADDRESS")  # the panel finds the bus as on a desktop
        env.update({"QT_QPA_PLATFORM": "xcb", "QT_FORCE_STDERR_LOGGING": "1",
                    "QT_LOGGING_RULES": "qt.accessibility*=true;qt.accessibility*.debug=false"})
        with open(self.log, "w") as log:
            self.panel = self.desktop.start([PANEL], env=env, stdout=log, stderr=log)
        self.app = wait_until(self.find_app, "the panel on the accessibility bus", step=self.spin)

    # --- the reader -------------------------------------------------------

    def hear(self, event):
        self.heard.append((event.type, event.source.name))

    def spin(self):
        """Between two polls: lets the reader take in what the bus brought."""
        if not self.context.iteration(False):
            time.sleep(0.01)

    def find_app(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.panel.pid and app.childCount:
                return app
        return None

    def nodes(self, root=None):
        root = root or self.app
        yield root
        for i in range(root.childCount):
            child = root.getChildAtIndex(i)
            if child is not None:
                yield from self.nodes(child)

    def node(self, name, role=None):
        found = [n for n in self.nodes() if n.name == name and role in (None, n.getRoleName())]
        self.assertEqual(len(found), 1, f"nodes named {name!r}")
        return found[0]

    def states(self, node):
        return {self.pyatspi.stateToString(s) for s in node.getState().getStates()}

    def labelled_by(self, node):
        return {r.getTarget(i).name for r in node.getRelationSet()
                if r.getRelationType() == self.pyatspi.RELATION_LABELLED_BY
                for i in range(r.getNTargets())}

    def indicators(self):
        """Each input's word, and the inputs read as checked."""
        group = self.node(INPUT_GROUP)
        said, checked = {}, set()
        for node in (group.getChildAtIndex(i) for i in range(group.childCount)):
            if node.name in INPUTS:
                said[node.name] = node.description
                if "checked" in self.states(node):
                    checked.add(node.name)
        return said, checked

    def outputs_checked(self):
        return {name for name in OUTPUTS if "checked" in self.states(self.node(name))}

    # --- what the operator does ------------------------------------------

    def usable(self, name):
        nodes = [n for n in self.nodes() if n.name == name]
        return nodes[0] if len(nodes) == 1 and "sensitive" in self.states(nodes[0]) else None

    def press(self, name):
        button = wait_until(lambda: self.usable(name), f"{name!r} to be usable", step=self.spin)
        action = button.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        action.doAction(names.index("Press"))

    def click(self, name):
        """A real mouse click at the middle of the control."""
        box = wait_until(lambda: self.usable(name), f"{name!r} to be usable", step=self.spin)
        extents = box.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        self.pyatspi.Registry.generateMouseEvent(extents.x + extents.width // 2,
                                                 extents.y + extents.height // 2, "b1c")

    def type_into(self, name, text):
        field = wait_until(lambda: self.usable(name), f"{name!r} to be usable", step=self.spin)
        field.queryEditableText().setTextContents(text)

    # --- the test ---------------------------------------------------------

    def check_controls(self):
        """Names, roles and states of everything an operator reaches."""
        controls = [
            # name, role, states it has, states it must not have, labelled by
            ("Active", "push button", {"enabled"}, set(), set()),
            ("Exit", "push button", {"enabled"}, set(), set()),
            ("TotalBoard", "text", {"read only"}, set(), {"TotalBoard : "}),
            ("ActiveBoard", "text", {"editable", "enabled"}, {"read only"}, {"ActiveBoard : "}),
        ]
        controls += [(name, "check box", set(), {"checked", "enabled"}, set()) for name in OUTPUTS]
        controls += [(name, "check box", {"read only", "showing"}, {"focusable"}, set())
                     for name in INPUTS]
        for name, role, has, lacks, labels in controls:
            with self.subTest(control=name):
                node = self.node(name)
                self.assertEqual(node.getRoleName(), role)
                self.assertLessEqual(has, self.states(node))
                self.assertFalse(lacks & self.states(node))
                self.assertLessEqual(labels, self.labelled_by(node))
        # A combo box reads the entry it shows as its name; its label says
        # what it is for.
        combos = {frozenset(self.labelled_by(n)) for n in self.nodes()
                  if n.getRoleName() == "combo box"}
        for label in ("Port : ", "SAn :", "RAn :"):
            with self.subTest(combo=label):
                self.assertTrue(any(label in labels for labels in combos), combos)
        with self.subTest("no decoration"):
            group = self.node(INPUT_GROUP)
            kids = [group.getChildAtIndex(i) for i in range(group.childCount)]
            self.assertEqual(sorted(k.name for k in kids if k.getRoleName() == "check box"), INPUTS)
            self.assertEqual([k.getRoleName() for k in kids if k.name not in INPUTS],
                             ["label", "label"])
            self.assertEqual([n.name for n in self.nodes()].count(INPUT_GROUP), 1)

    def test_what_a_screen_reader_hears(self):
        self.check_controls()
        steps = [
            # what, what the operator does, the inputs heard, the outputs ticked
            ("before the first reading", [], words(0), set()),
            ("board 1, which is not there",
             [lambda: self.type_into("ActiveBoard", "1"), lambda: self.press("Active")],
             NO_READING, set()),
            ("board 0, output 3 ticked",
             [lambda: self.press("Stop"), lambda: self.type_into("ActiveBoard", "0"),
              lambda: self.press("Active"), lambda: self.click("Output 3")],
             words(0x0008), {"Output 3"}),
            ("output 3 cleared, output F ticked",
             [lambda: self.click("Output 3"), lambda: self.click("Output F")],
             words(0x8000), {"Output F"}),
        ]
        said, checked = self.indicators()
        for what, actions, expected, ticked in steps:
            with self.subTest(what):
                self.heard.clear()
                for action in actions:
                    action()
                lit = {name for name, word in expected.items() if word == "on"}
                # Each indicator whose word changed is announced as a change
                # of description; each that lit or went out, of its state.
                told = {name for name in INPUTS if said[name] != expected[name]}
                flipped = lit ^ checked

                def heard(kind):
                    return {name for event, name in self.heard
                            if event == kind and name in INPUTS}

                def arrived():
                    return (self.indicators() == (expected, lit) and
                            heard(EVENTS[1]) >= told and heard(EVENTS[0]) >= flipped and
                            self.outputs_checked() == ticked)

                wait_until(arrived, what, step=self.spin)
                self.assertEqual(heard(EVENTS[1]), told)
                self.assertEqual(heard(EVENTS[0]), flipped)
                said, checked = expected, lit
        with self.subTest("running"):
            self.assertEqual(self.node("Stop", "push button").name, "Stop")
        with self.subTest("exit"):
            self.press("Stop")
            self.press("Exit")
            self.assertEqual(self.panel.wait(60), 0)
        with open(self.log) as log:
            lines = log.read().splitlines()
        self.assertEqual([line for line in lines if "accessib" in line.lower()], [])


if __name__ == "__main__":
    PANEL = os.path.abspath(sys.argv.pop(1))
    unittest.main()
