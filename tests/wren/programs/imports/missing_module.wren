System.print("runs until the import")
import "./_does_not_exist" for Thing
