-- Read from the demo's zip archive: clears the window to yellow.
gl.ClearColor(1.0, 1.0, 0.0, 1.0)
gl.Clear(gl.COLOR_BUFFER_BIT)
