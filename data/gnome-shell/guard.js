// What the guard of Vosken Rarar needs to know of the desktop and ask of it, put on
// the user's session bus: the window that has the focus (and a signal when another
// one takes it), the regular windows, and minimising or activating the windows of
// one application. A Wayland client can learn none of this by itself under this
// shell. Nothing else is exposed, and only on the session bus of the user whose
// shell runs this: no other bus, no socket.

const GUARD_BUS_NAME = 'org.voskenrarar.Guard';
const GUARD_OBJECT_PATH = '/org/voskenrarar/Guard';
const GUARD_INTERFACE = `
<node>
  <interface name="org.voskenrarar.Guard">
    <method name="GetFocus">
      <arg type="s" name="wm_class" direction="out"/>
      <arg type="s" name="app_id" direction="out"/>
      <arg type="u" name="pid" direction="out"/>
      <arg type="s" name="title" direction="out"/>
    </method>
    <method name="List">
      <arg type="a(ssubb)" name="windows" direction="out"/>
    </method>
    <method name="Minimize">
      <arg type="s" name="app_id" direction="in"/>
      <arg type="u" name="minimized" direction="out"/>
    </method>
    <method name="Activate">
      <arg type="s" name="app_id" direction="in"/>
      <arg type="b" name="activated" direction="out"/>
    </method>
    <signal name="FocusChanged">
      <arg type="s" name="wm_class"/>
      <arg type="s" name="app_id"/>
      <arg type="u" name="pid"/>
      <arg type="s" name="title"/>
    </signal>
  </interface>
</node>`;

// Longest title handed out; a window may set any length.
const GUARD_MAX_TITLE = 1024;

class VoskenGuard {
    constructor() {
        this._exported = null;
        this._nameId = 0;
        this._focusId = 0;
        this._tracker = null;
    }

    enable() {
        this._tracker = Shell.WindowTracker.get_default();
        this._exported = Gio.DBusExportedObject.wrapJSObject(GUARD_INTERFACE, this);
        this._exported.export(Gio.DBus.session, GUARD_OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, GUARD_BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
        this._focusId = global.display.connect('notify::focus-window', () => this._focusChanged());
    }

    disable() {
        if (this._focusId) {
            global.display.disconnect(this._focusId);
            this._focusId = 0;
        }
        if (this._nameId) {
            Gio.bus_unown_name(this._nameId);
            this._nameId = 0;
        }
        if (this._exported) {
            this._exported.unexport();
            this._exported = null;
        }
        this._tracker = null;
    }

    // The desktop entry the shell matched to the window ("org.gnome.Nautilus.desktop"),
    // or its own name for a window it could not match ("window:12").
    _appId(window) {
        const app = this._tracker.get_window_app(window);
        return (app && app.get_id()) || '';
    }

    _describe(window) {
        if (!window)
            return ['', '', 0, ''];
        const title = (window.get_title() || '').substring(0, GUARD_MAX_TITLE);
        return [window.get_wm_class() || '', this._appId(window), Math.max(window.get_pid(), 0), title];
    }

    // The windows a user switches between (no panels, menus or desktop), the most
    // recently used first.
    _windows() {
        return global.display.get_tab_list(Meta.TabList.NORMAL_ALL, null);
    }

    _focusChanged() {
        if (!this._exported)
            return;
        const focus = this._describe(global.display.focus_window);
        this._exported.emit_signal('FocusChanged', new GLib.Variant('(ssus)', focus));
    }

    GetFocus() {
        return this._describe(global.display.focus_window);
    }

    List() {
        const focus = global.display.focus_window;
        return this._windows().map(w => [w.get_wm_class() || '', this._appId(w),
            Math.max(w.get_pid(), 0), w.minimized, w === focus]);
    }

    Minimize(appId) {
        let count = 0;
        for (const w of this._windows()) {
            if (appId !== '' && this._appId(w) === appId && !w.minimized && w.can_minimize()) {
                w.minimize();
                count++;
            }
        }
        return count;
    }

    // Brings the application's most recently used window forward, out of the
    // overview, on its workspace, and gives it the focus.
    Activate(appId) {
        const window = this._windows().find(w => appId !== '' && this._appId(w) === appId);
        if (!window)
            return false;
        if (window.minimized)
            window.unminimize();
        Main.activateWindow(window);
        return true;
    }
}
