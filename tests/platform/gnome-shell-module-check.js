// Loads the extension in the module format of GNOME Shell 45 and later outside any
// shell (Debian 12 has GNOME 43, which loads only the other format) and drives it:
// its imports of the shell's own modules, of Meta and of Shell are pointed at
// stand-ins here, while Gio and GLib are the real ones, so it really exports its
// object on the session bus (a private one: run it under dbus-run-session).
//   gjs -m gnome-shell-module-check.js <built module-format extension.js>
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import System from 'system';

const BUS_NAME = 'org.voskenrarar.Guard';
const PATH = '/org/voskenrarar/Guard';
let failures = 0;
let checks = 0;
function check(condition, what) {
    checks++;
    if (!condition) {
        failures++;
        printerr(`FAIL: ${what}`);
    }
}

const [extensionPath] = System.programArgs;
const source = new TextDecoder().decode(GLib.file_get_contents(extensionPath)[1]);
check(!/\bimports\./.test(source), 'no script-format imports in the module');

// The shell's modules, Meta and Shell, replaced by files of this folder.
const work = GLib.dir_make_tmp('vosken-module-XXXXXX');
const stubs = {
    'resource:///org/gnome/shell/extensions/extension.js':
        'export class Extension { constructor(metadata) { this.metadata = metadata; } }\n',
    'resource:///org/gnome/shell/ui/main.js':
        'export function activateWindow(window) { globalThis.activated.push(window); window.focus(); }\n',
    'gi://Meta': 'export default { TabList: { NORMAL_ALL: 2 } };\n',
    'gi://Shell': 'export default { WindowTracker: { get_default: () => globalThis.tracker } };\n',
};
let rewritten = source;
let n = 0;
for (const [specifier, text] of Object.entries(stubs)) {
    const file = `${work}/stub${n++}.js`;
    GLib.file_set_contents(file, text);
    const quoted = `'${specifier}'`;
    check(rewritten.split(quoted).length === 2, `imports ${specifier} once`);
    rewritten = rewritten.replace(quoted, `'file://${file}'`);
}
const copy = `${work}/extension.js`;
GLib.file_set_contents(copy, rewritten);

// A desktop with two windows, the first one focused.
const handlers = new Map();
let nextHandler = 1;
const display = {
    focus_window: null,
    connect(signal, callback) {
        handlers.set(nextHandler, [signal, callback]);
        return nextHandler++;
    },
    disconnect(id) {
        handlers.delete(id);
    },
    get_tab_list(type, workspace) {
        check(type === 2 && workspace === null, 'lists the normal windows of every workspace');
        return windows.slice();
    },
    focus(window) {
        this.focus_window = window;
        for (const [signal, callback] of handlers.values()) {
            if (signal === 'notify::focus-window')
                callback();
        }
    },
};
function makeWindow(wmClass, appId, pid, title) {
    return {
        wmClass, appId, pid, title, minimized: false,
        get_wm_class() { return this.wmClass; },
        get_pid() { return this.pid; },
        get_title() { return this.title; },
        can_minimize() { return true; },
        minimize() { this.minimized = true; },
        unminimize() { this.minimized = false; },
        focus() { display.focus(this); },
    };
}
const alpha = makeWindow('VrAlpha', 'vr-alpha.desktop', 4201, 'Alpha window');
const beta = makeWindow('VrBeta', 'window:3', -1, 'x'.repeat(5000));
const windows = [alpha, beta];
display.focus_window = alpha;
globalThis.global = {display};
globalThis.tracker = {get_window_app: w => (w.appId ? {get_id: () => w.appId} : null)};
globalThis.activated = [];

const {Extension} = await import(`file://${work}/stub0.js`);
const {default: GuardExtension} = await import(`file://${copy}`);
check(GuardExtension.prototype instanceof Extension, 'the default export extends Extension');
const extension = new GuardExtension({uuid: 'test'});
extension.enable();

// Asked from another connection, as the program does.
const address = Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, null);
const bus = Gio.DBusConnection.new_for_address_sync(address,
    Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, null, null);
function call(destination, path, iface, method, args, replyType) {
    return new Promise((resolve, reject) => {
        bus.call(destination, path, iface, method, args, replyType ? new GLib.VariantType(replyType) : null,
            Gio.DBusCallFlags.NONE, 2000, null, (c, result) => {
                try {
                    resolve(c.call_finish(result).deepUnpack());
                } catch (e) {
                    reject(e);
                }
            });
    });
}
const guard = (method, args = null, type = null) =>
    call(BUS_NAME, PATH, 'org.voskenrarar.Guard', method, args, type);
const hasOwner = async () => (await call('org.freedesktop.DBus', '/org/freedesktop/DBus',
    'org.freedesktop.DBus', 'NameHasOwner', new GLib.Variant('(s)', [BUS_NAME]), '(b)'))[0];
const sleep = ms => new Promise(r => GLib.timeout_add(GLib.PRIORITY_DEFAULT, ms, () => r() ?? GLib.SOURCE_REMOVE));
async function until(condition) {
    for (let i = 0; i < 200 && !(await condition()); i++)
        await sleep(10);
    return condition();
}

check(await until(hasOwner), 'the name is on the bus once enabled');
let focus = await guard('GetFocus', null, '(ssus)');
check(JSON.stringify(focus) === JSON.stringify(['VrAlpha', 'vr-alpha.desktop', 4201, 'Alpha window']),
    `GetFocus gives the focused window: ${JSON.stringify(focus)}`);

const signals = [];
bus.signal_subscribe(BUS_NAME, 'org.voskenrarar.Guard', 'FocusChanged', PATH, null, Gio.DBusSignalFlags.NONE,
    (c, sender, path, iface, name, parameters) => signals.push(parameters.deepUnpack()));
await sleep(50);
display.focus(beta);
check(await until(() => signals.length === 1), 'a focus change is signalled');
const [wmClass, appId, pid, title] = signals[0] ?? [];
check(wmClass === 'VrBeta' && appId === 'window:3', 'the signal names the new window');
check(pid === 0, 'an unknown process is 0');
check(title.length === 1024, 'a long title is cut');

const list = (await guard('List', null, '(a(ssubb))'))[0];
check(JSON.stringify(list) === JSON.stringify([['VrAlpha', 'vr-alpha.desktop', 4201, false, false],
    ['VrBeta', 'window:3', 0, false, true]]), `List gives every window: ${JSON.stringify(list)}`);

check((await guard('Minimize', new GLib.Variant('(s)', ['vr-alpha.desktop']), '(u)'))[0] === 1,
    'Minimize counts the windows it minimised');
check(alpha.minimized && !beta.minimized, 'only that application is minimised');
check((await guard('Minimize', new GLib.Variant('(s)', ['']), '(u)'))[0] === 0, 'an empty id minimises nothing');
check((await guard('Activate', new GLib.Variant('(s)', ['vr-alpha.desktop']), '(b)'))[0] === true,
    'Activate finds the application');
check(!alpha.minimized && globalThis.activated[0] === alpha, 'and brings its window back through the shell');
check(await until(() => signals.length === 2), 'its focus is signalled');
check((await guard('Activate', new GLib.Variant('(s)', ['org.example.Absent.desktop']), '(b)'))[0] === false,
    'Activate of an absent application does nothing');

let refused = false;
try {
    await guard('Eval', new GLib.Variant('(s)', ['1']), null);
} catch (e) {
    refused = true;
}
check(refused, 'nothing beyond the interface answers');

extension.disable();
check(await until(async () => !(await hasOwner())), 'the name leaves the bus once disabled');
check(handlers.size === 0, 'no handler is left on the display');

print(`${checks - failures} passed, ${failures} failed`);
GLib.spawn_command_line_sync(`rm -rf ${GLib.shell_quote(work)}`);
System.exit(failures ? 1 : 0);
