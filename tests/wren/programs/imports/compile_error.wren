import "./_broken"
